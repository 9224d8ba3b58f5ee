// Runs disturbed from outside, end to end: a second run started in a folder
// where a run is active, and a run interrupted by a signal while it waits.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "bildschirm.h"
#include "testlauf.h"

namespace fs = std::filesystem;

namespace {

TEST(Fremdeinwirkung, ZweiterLaufImSelbenOrdnerAendertNichts) {
  Arbeitsverzeichnis wd;
  const std::string top = EinfachesGitter(22, 22);
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\n\r\n10\r\n10\r\n");

  // The first run waits at the name prompt, holding the folder.
  Hintergrundlauf erster(wd);
  ASSERT_TRUE(erster.warteAufAusgabe("UNIT 11:"));
  const std::string protokoll = wd.lies("Kragenglaetter.log");
  const std::set<std::string> liste = Auflistung(wd.pfad());

  const Laufergebnis zweiter = wd.starte();
  EXPECT_EQ(zweiter.status, 12);
  EXPECT_NE(zweiter.fehler.find("another run holds this working folder"), std::string::npos)
      << zweiter.fehler;
  EXPECT_NE(zweiter.fehler.find("Kragenglaetter.log"), std::string::npos) << zweiter.fehler;
  EXPECT_EQ(wd.lies("Kragenglaetter.log"), protokoll);
  EXPECT_EQ(Auflistung(wd.pfad()), liste);

  // The folder stays held whatever becomes of the log's name.
  if (!UnterWine()) {
    fs::rename(wd.pfad() / "Kragenglaetter.log", wd.pfad() / "weg.log");
    const Laufergebnis dritter = wd.starte();
    EXPECT_EQ(dritter.status, 12) << dritter.fehler;
    EXPECT_NE(dritter.fehler.find("another run holds this working folder"), std::string::npos) << dritter.fehler;
    EXPECT_FALSE(wd.gibt("glatt.top"));
    fs::remove(wd.pfad() / "Kragenglaetter.log");
    fs::rename(wd.pfad() / "weg.log", wd.pfad() / "Kragenglaetter.log");
  }

  erster.eingeben("glatt.top\n");
  erster.schliesseEingabe();
  EXPECT_EQ(erster.warte(), 0);
  EXPECT_TRUE(wd.lies("Kragenglaetter.log").ends_with(
      " Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!\r\n"));
  EXPECT_TRUE(wd.gibt("glatt.top"));

  // The lock ends with its run.
  EXPECT_EQ(wd.starte("glatt2.top\n").status, 0);
}

// A device as the log is shared by every folder: a run holding it keeps no
// run in another folder out.
TEST(Fremdeinwirkung, EinGeraetAlsProtokollSperrtKeineAnderenOrdner) {
  if (UnterWine()) GTEST_SKIP() << "POSIX devices";
  Arbeitsverzeichnis erster, zweiter;
  for (const Arbeitsverzeichnis* wd : {&erster, &zweiter}) {
    wd->schreibe("gelaende.top", EinfachesGitter(22, 22));
    wd->schreibe("Kragenglaetter.inp", "gelaende.top\r\n\r\n10\r\n10\r\n");
    fs::create_symlink("/dev/null", wd->pfad() / "Kragenglaetter.log");
  }
  Hintergrundlauf wartend(erster);
  ASSERT_TRUE(wartend.warteAufAusgabe("UNIT 11:"));
  const Laufergebnis lauf = zweiter.starte("glatt.top\n");
  EXPECT_EQ(lauf.status, 0) << lauf.fehler;
  EXPECT_TRUE(zweiter.gibt("glatt.top"));
  wartend.eingeben("glatt.top\n");
  wartend.schliesseEingabe();
  EXPECT_EQ(wartend.warte(), 0);
}

TEST(Fremdeinwirkung, EinGetoeteterLaufSperrtDenOrdnerNicht) {
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", EinfachesGitter(22, 22));
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\n\r\n10\r\n10\r\n");
  {
    Hintergrundlauf erster(wd);
    ASSERT_TRUE(erster.warteAufAusgabe("UNIT 11:"));
    kill(erster.pid(), SIGKILL);
    erster.warte();
  }
  EXPECT_EQ(wd.starte("glatt.top\n").status, 0);
}

// The installed handlers of the real binary; the moments inside the writer
// are tested in-process (eingriff_test.cpp).
TEST(Fremdeinwirkung, SigtermAnDerNamensabfrageLaesstDieAlteAusgabe) {
  if (UnterWine()) GTEST_SKIP() << "POSIX signals";
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", EinfachesGitter(22, 22));
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\n\r\n10\r\n10\r\n");
  wd.schreibe("glatt.top", "alte Ausgabe\r\n");
  const std::set<std::string> liste = {"Kragenglaetter.inp", "gelaende.top", "glatt.top",
                                       "Kragenglaetter.log"};

  Hintergrundlauf lauf(wd);
  ASSERT_TRUE(lauf.warteAufAusgabe("UNIT 11:"));
  kill(lauf.pid(), SIGTERM);
  EXPECT_EQ(lauf.warte(), -SIGTERM);

  EXPECT_EQ(wd.lies("glatt.top"), "alte Ausgabe\r\n");
  EXPECT_EQ(Auflistung(wd.pfad()), liste);
  const std::string protokoll = wd.lies("Kragenglaetter.log");
  EXPECT_NE(protokoll.find("erfolgreich gelesen"), std::string::npos) << protokoll;
  EXPECT_EQ(protokoll.find("erfolgreich geschrieben"), std::string::npos) << protokoll;
}

// A FIFO as the output waits for its reader as FIFOs do, but an
// interruption still ends that wait: the open is not one of the steps that
// hold interruptions back.
TEST(Fremdeinwirkung, SigtermBeendetDasWartenAufDenLeserEinerFifo) {
  if (UnterWine()) GTEST_SKIP() << "POSIX signals";
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", EinfachesGitter(22, 22));
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.fifo\r\n10\r\n10\r\n");
  ASSERT_EQ(mkfifo((wd.pfad() / "glatt.fifo").c_str(), 0600), 0);

  Hintergrundlauf lauf(wd);
  // The log's line after reading comes just before the output is opened.
  const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (wd.lies("Kragenglaetter.log").find("erfolgreich gelesen") == std::string::npos && std::chrono::steady_clock::now() < frist)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Sent until the run ends, for a minute at most: a held signal never would.
  int status = 0;
  for (bool beendet = false; !beendet && std::chrono::steady_clock::now() < frist + std::chrono::seconds(60);) {
    kill(lauf.pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    beendet = lauf.beendet(status);
  }
  EXPECT_EQ(status, -SIGTERM);
  EXPECT_EQ(Auflistung(wd.pfad()), (std::set<std::string>{"Kragenglaetter.inp", "Kragenglaetter.log",
                                                           "gelaende.top", "glatt.fifo"}));
}

// A diagnostic, a strict FEHLER line, the name prompt or the help written into a pipe
// nobody reads (as in `Kragenglaetter 2>&1 | head -1`) fails like any
// write: the run ends with its own status, and the previous output stands
// with nothing beside it.
TEST(Fremdeinwirkung, GeschlossenePipeBeendetDenLaufNicht) {
  if (UnterWine()) GTEST_SKIP() << "POSIX signals";
  struct Fall {
    const char* name;
    std::string ausgabename, argumente;
    int hoehe;  // of one point; 99999 does not fit the output
    int status;
  };
  for (const Fall& fall : {Fall{"Diagnose", "glatt.top", "", 99999, 8},
                           Fall{"Streng", "glatt.top", "--strict", 1, 1},
                           Fall{"Namensabfrage", "", "", 1, 12}}) {
    Arbeitsverzeichnis wd;
    // A point of the core, which the smoothing leaves as it is.
    std::string top = EinfachesGitter(30, 30);
    const std::string satz = "\r\n15 15 1 1 1\r\n";
    top.replace(top.find(satz), satz.size(), "\r\n15 15 1 1 " + std::to_string(fall.hoehe) + "\r\n");
    wd.schreibe("gelaende.top", top);
    // --strict: a collar too narrow ends the run with a FEHLER line.
    const std::string steuer = "gelaende.top\r\n" + fall.ausgabename + "\r\n" +
                               (fall.argumente.empty() ? "10" : "9") + "\r\n10\r\n";
    wd.schreibe("Kragenglaetter.inp", steuer);
    wd.schreibe("glatt.top", "alte Ausgabe\r\n");
    const std::set<std::string> liste = {"Kragenglaetter.inp", "gelaende.top", "glatt.top",
                                         "Kragenglaetter.log"};
    EXPECT_EQ(LaufInGeschlossenePipe(wd, fall.argumente), fall.status) << fall.name;
    EXPECT_EQ(wd.lies("glatt.top"), "alte Ausgabe\r\n") << fall.name;
    EXPECT_EQ(Auflistung(wd.pfad()), liste) << fall.name;
    EXPECT_TRUE(wd.lies("gelaende.top") == top) << fall.name;
    EXPECT_EQ(wd.lies("Kragenglaetter.inp"), steuer) << fall.name;
  }
  // The texts that touch no file fail their write the same way.
  Arbeitsverzeichnis leer;
  for (const char* argument : {"--help", "--version"}) {
    EXPECT_EQ(LaufInGeschlossenePipe(leer, argument), 12) << argument;
    EXPECT_TRUE(Auflistung(leer.pfad()).empty()) << argument;
  }
}

// Passes that make a run on 300 x 300 points last a few seconds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kLangeDurchlaeufe = 4000;  // slow enough already
#else
constexpr int kLangeDurchlaeufe = 20000;
#endif

// A long run shows how far it has come on a terminal, in one line it
// erases at the end; nothing of it without a terminal, nothing in the log.
TEST(Fremdeinwirkung, FortschrittNurAmTerminal) {
  if (UnterWine()) GTEST_SKIP() << "POSIX terminals";
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", EinfachesGitter(300, 300));
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n100\r\n" + std::to_string(kLangeDurchlaeufe) + "\r\n");

  const auto [status, gezeigt] = LaufAmTerminal(wd);
  EXPECT_EQ(status, 0);
  EXPECT_NE(gezeigt.find("\rKragenglaetter: smoothing, pass "), std::string::npos) << gezeigt.substr(0, 200);
  // Erased: nothing of it is left on the screen.
  Bildschirm bild(80);
  bild.schreibe(gezeigt);
  EXPECT_FALSE(bild.zeigt("Kragenglaetter")) << gezeigt.substr(0, 300);
  const std::string protokoll = wd.lies("Kragenglaetter.log");

  const Laufergebnis ohne = wd.starte();
  EXPECT_EQ(ohne.status, 0);
  EXPECT_EQ(ohne.fehler, "");
  EXPECT_EQ(wd.lies("Kragenglaetter.log"), protokoll);

  // The line is gone before the prompt, and before a diagnostic (a height
  // of the core too wide for the output): they begin a line of their own.
  const auto sauberVor = [](const std::string& gezeigt, const char* text) {
    Bildschirm bild(80);
    bild.schreibe(gezeigt);
    return std::any_of(bild.zeilen().begin(), bild.zeilen().end(),
                       [&](const std::string& zeile) { return zeile.starts_with(text); }) &&
           !bild.zeigt("Kragenglaetter: smoothing");
  };
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\n\r\n100\r\n" + std::to_string(kLangeDurchlaeufe) + "\r\n");
  const auto [abbruch, frage] = LaufAmTerminal(wd);
  EXPECT_EQ(abbruch, 12);
  EXPECT_TRUE(sauberVor(frage, "Please enter file name")) << frage.substr(0, 300);
  std::string top = EinfachesGitter(300, 300);
  const std::string satz = "\r\n150 150 1 1 3\r\n";
  top.replace(top.find(satz), satz.size(), "\r\n150 150 1 1 99999\r\n");
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n100\r\n" + std::to_string(kLangeDurchlaeufe) + "\r\n");
  const auto [diagnose, gemeldet] = LaufAmTerminal(wd);
  EXPECT_EQ(diagnose, 8);
  EXPECT_TRUE(sauberVor(gemeldet, "Kragenglaetter: error (190)")) << gemeldet.substr(0, 300);
}

// The line never wraps: in a window of 30 columns it takes at most 29, so
// that a carriage return reaches its start; a window narrowed during the
// run, which wraps the line shown, has it erased all the same; and a run
// in the background leaves the terminal alone.
TEST(Fremdeinwirkung, FortschrittPasstInsFensterUndNurImVordergrund) {
  if (UnterWine()) GTEST_SKIP() << "POSIX terminals";
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", EinfachesGitter(300, 300));
  wd.schreibe("Kragenglaetter.inp",
              "gelaende.top\r\nglatt.top\r\n100\r\n" + std::to_string(kLangeDurchlaeufe) + "\r\n");

  const auto [status, gezeigt] = LaufAmTerminal(wd, "", 30);
  EXPECT_EQ(status, 0);
  EXPECT_NE(gezeigt.find("\rKragenglaetter: smo"), std::string::npos) << gezeigt.substr(0, 200);
  Bildschirm bild(30);
  bild.schreibe(gezeigt);
  EXPECT_FALSE(bild.jeUmgebrochen()) << gezeigt.substr(0, 300);
  EXPECT_FALSE(bild.zeigt("Kragenglaetter")) << gezeigt.substr(0, 300);

  std::size_t umgestellt = 0;
  const auto [verengt, schmal] = LaufAmTerminal(wd, "", 120, false, 25, &umgestellt);
  EXPECT_EQ(verengt, 0);
  ASSERT_GT(umgestellt, 0u);
  Bildschirm vorher(120);
  vorher.schreibe(std::string_view(schmal).substr(0, umgestellt));
  vorher.breite(25);
  vorher.schreibe(std::string_view(schmal).substr(umgestellt));
  EXPECT_FALSE(vorher.zeigt("Kragenglaetter")) << schmal.substr(0, 400);

  const auto [hinten, nichts] = LaufAmTerminal(wd, "", 80, true);
  EXPECT_EQ(hinten, 0);
  EXPECT_EQ(nichts.find("Kragenglaetter:"), std::string::npos) << nichts.substr(0, 200);
}

}  // namespace
