// A write or close of the output that fails anywhere ends the run with
// status 12 and leaves the output's name as it was before the run: the
// previous bytes or no file, and no temporary file beside it. The whole job
// runs in-process, with the fault seam of the output layer walked over
// every record of the output.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/lauf.h"
#include "systemeingriff.h"
#include "testlauf.h"

namespace fs = std::filesystem;

namespace {

const std::string kTop = Topdatei{22, 22, 2, -1, -1, {}, [](int ix, int iy) {
                                     std::string satz = EinfacherPunkt(ix, iy);
                                     satz.resize(satz.size() - 2);
                                     satz.resize(36, ' ');
                                     return satz + " rest\r\n";
                                   }}.text();
const std::string kSteuer = "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n";

// Runs the job in the working directory, in this process; returns the status.
int LaufHier(const Arbeitsverzeichnis& wd, unsigned threads = 0) {
  testing::internal::CaptureStderr();
  const int status = FuehreLaufAus({wd.pfad(), {threads}}).status;
  testing::internal::GetCapturedStderr();
  return status;
}

TEST(Schreibfehler, JedeStelleLaesstDieAlteAusgabeStehen) {
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", kTop);
  wd.schreibe("Kragenglaetter.inp", kSteuer);
  ASSERT_EQ(LaufHier(wd), 0);
  const std::string ganz = wd.lies("glatt.top");

  // Every record end of the output, and the first and last byte.
  std::vector<std::size_t> stellen = {0, 1, ganz.size() - 1, ganz.size()};
  for (std::size_t lf = ganz.find('\n'); lf != std::string::npos; lf = ganz.find('\n', lf + 1))
    stellen.push_back(lf + 1);

  for (const bool vorher : {true, false}) {
    fs::remove(wd.pfad() / "glatt.top");
    if (vorher) wd.schreibe("glatt.top", "alte Ausgabe\r\n");
    const std::set<std::string> liste = Auflistung(wd.pfad());
    for (const std::size_t n : stellen) {
      Systemeingriff eingriff;
      eingriff.vollesGeraet(wd.pfad().string(), n);
      ASSERT_EQ(LaufHier(wd), 12) << n;
      EXPECT_EQ(wd.gibt("glatt.top"), vorher) << n;
      EXPECT_EQ(wd.lies("glatt.top"), vorher ? "alte Ausgabe\r\n" : "") << n;
      EXPECT_EQ(Auflistung(wd.pfad()), liste) << n;
      EXPECT_EQ(wd.lies("gelaende.top"), kTop);
      EXPECT_EQ(wd.lies("Kragenglaetter.inp"), kSteuer);
      EXPECT_EQ(wd.lies("Kragenglaetter.log").find("erfolgreich geschrieben"), std::string::npos) << n;
    }
  }
}

// A system that reads and writes a few bytes at a time, and interrupts
// some of its calls, gives the same output and log, a record of 100 kB
// among them; a full disk in the middle of a piece still ends with status
// 12 and the previous output standing.
TEST(Schreibfehler, InKleinenStueckenDieselbenBytes) {
  Arbeitsverzeichnis wd;
  std::string top = kTop;
  top.insert(top.find(" rest\r\n") + 5, std::string(100000, 'x'));
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", kSteuer);
  ASSERT_EQ(LaufHier(wd), 0);
  const std::string ganz = wd.lies("glatt.top"), log = wd.lies("Kragenglaetter.log");
  ASSERT_NE(ganz.find(std::string(100000, 'x')), std::string::npos);

  for (const unsigned threads : {1u, 2u}) {
    {
      Systemeingriff stuecke;
      stuecke.kleineStuecke(5, 7);
      fs::remove(wd.pfad() / "glatt.top");
      ASSERT_EQ(LaufHier(wd, threads), 0) << threads;
    }
    EXPECT_EQ(wd.lies("glatt.top"), ganz) << threads;
    EXPECT_EQ(wd.lies("Kragenglaetter.log"), log) << threads;

    Systemeingriff voll;
    voll.vollesGeraet(wd.pfad().string(), ganz.size() / 2 + 3);
    EXPECT_EQ(LaufHier(wd, threads), 12) << threads;
    EXPECT_EQ(wd.lies("glatt.top"), ganz) << threads;
  }
}

}  // namespace
