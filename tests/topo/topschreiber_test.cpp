// The writer reads the input a second time; an input that lost records in
// between must not end in a reported success over a truncated copy, nor
// leave one behind.
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "recordio/laufende.h"
#include "smoothing/kragenglaettung.h"
#include "testlauf.h"
#include "topo/topleser.h"
#include "topo/topschreiber.h"

namespace {

TEST(SchreibeTopDatei, EingabeKuerzerAlsBeimLesenGiltAlsGeaendert) {
  Arbeitsverzeichnis wd;
  std::string top = "Nz 0 Ny 22 Nx 22\r\nzwei\r\nDrehwinkel 0\r\nvier\r\nyzz 1 2 3\r\n"
                    "yxmin=        0 yymin=        0\r\nsieben\r\n";
  for (int iy = 0; iy < 24; ++iy)
    for (int ix = 0; ix < 24; ++ix)
      top += std::to_string(ix) + " " + std::to_string(iy) + " 1 1 " + std::to_string(ix * iy) + "\r\n";
  wd.schreibe("gelaende.top", top);

  Protokoll protokoll;
  protokoll.oeffne((wd.pfad() / "Kragenglaetter.log").string());
  const std::string eingabe = (wd.pfad() / "gelaende.top").string();
  Gitterfelder felder;
  const Topkopf kopf = LeseTopDatei(eingabe, 10, protokoll, felder, 0);
  GlaetteKragen(felder, 10, 10);

  wd.schreibe("gelaende.top", top.substr(0, top.size() - 20));
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    SchreibeTopDatei({eingabe, (wd.pfad() / "glatt.top").string(), {}, kopf.nKopfzeilen, 1, kopf.kennung}, felder,
                     protokoll);
  } catch (const LaufEnde& ende) {
    status = ende.status;
  }
  const std::string fehler = testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, 12);
  EXPECT_NE(fehler.find("the file changed during the run"), std::string::npos) << fehler;
  EXPECT_EQ(wd.lies("Kragenglaetter.log").find("erfolgreich geschrieben"), std::string::npos);
  // Nothing of the torn copy is left: neither under its name nor beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wd.pfad()), {}), 2);
}

}  // namespace
