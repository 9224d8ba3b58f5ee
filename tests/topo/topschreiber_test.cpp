// The writer reads the input a second time; an input that lost records in
// between must not end in a reported success over a truncated copy, nor
// leave one behind.
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "records/temp_datei.h"
#include "smoothing/kragenglaettung.h"
#include "testlauf.h"
#include "topo/topleser.h"
#include "topo/topschreiber.h"

namespace {

TEST(SchreibeTopDatei, EingabeKuerzerAlsBeimLesenGiltAlsGeaendert) {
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
  const Topkopf kopf = leser.leseRest(felder, 1);
  GlaetteKragen(felder, 10, 10);

  wd.schreibe("gelaende.top", top.substr(0, top.size() - 20));
  const Laufausgang ausgang = Fange([&] {
    Ausgabedatei ausgabe;
    ASSERT_TRUE(ausgabe.oeffneZumErsetzen((wd.pfad() / "glatt.top").string()));
    SchreibeTopDatei({eingabe, kopf.kennung, kopf.nKopfzeilen, 1}, felder, ausgabe);
    ausgabe.ersetze();
  });

  EXPECT_EQ(ausgang.status, 12);
  EXPECT_NE(ausgang.fehler.find("the file changed during the run"), std::string::npos) << ausgang.fehler;
  // Nothing of the torn copy is left: neither under its name nor beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wd.pfad()), {}), 1);
}

}  // namespace
