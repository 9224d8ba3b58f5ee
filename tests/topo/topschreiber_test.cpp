// The writer reads the input a second time; an input that lost records in
// between must not end in a reported success over a truncated copy, nor
// leave one behind.
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "smoothing/kragenglaettung.h"
#include "temp_datei.h"
#include "testlauf.h"
#include "topo/topleser.h"
#include "topo/topschreiber.h"

namespace {

// The input changed between reading and writing: shorter (the reader read
// every record the writer lacks), or rewritten in place with the same size
// where the file system's clock is too coarse to tell (the identity the
// writer is given is the changed file's own, so only the bytes show it).
TEST(SchreibeTopDatei, GeaenderteEingabeWirdNichtKopiert) {
  for (const bool gleichLang : {false, true}) {
    SCOPED_TRACE(gleichLang);
    Arbeitsverzeichnis wd;
    const std::string top = Topdatei{22, 22, 0, -1, -1, {}, [](int ix, int iy) {
                                       return std::to_string(ix) + " " + std::to_string(iy) + " 1 1 " +
                                              std::to_string(ix * iy) + "\r\n";
                                     }}.text();
    wd.schreibe("gelaende.top", top);

    const std::string eingabe = (wd.pfad() / "gelaende.top").string();
    Gitterfelder felder;
    Topleser leser(eingabe);
    const Topgroessen g = leser.leseGroessen();
    ASSERT_FALSE(ErzeugeGitterfelder(felder, g.Nx - 2, g.Ny - 2, g.Nz));
    Topkopf kopf = leser.leseRest(felder, {});
    GlaetteKragen(felder, 10, 10);

    std::string anders = top.substr(0, top.size() - 20);
    if (gleichLang) {
      anders = top;
      anders[anders.rfind(" 1 1 ") + 1] = '2';
    }
    wd.schreibe("gelaende.top", anders);
    if (gleichLang) {
      ASSERT_TRUE(KennungDesNamens(eingabe, kopf.kennung));
    }
    const Laufausgang ausgang = Fange([&] {
      Ausgabedatei ausgabe;
      ASSERT_TRUE(ausgabe.oeffneZumErsetzen((wd.pfad() / "glatt.top").string()));
      SchreibeTopDatei({eingabe, kopf.kennung, kopf.inhalt, kopf.beginn, kopf.nKopfzeilen, {1}}, felder, ausgabe);
      ausgabe.ersetze();
      ausgabe.bestaetige();
    });

    EXPECT_EQ(ausgang.status, 12);
    EXPECT_NE(ausgang.fehler.find("the file changed during the run"), std::string::npos) << ausgang.fehler;
    // Nothing of the torn copy is left: neither under its name nor beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wd.pfad()), {}), 1);
  }
}

}  // namespace
