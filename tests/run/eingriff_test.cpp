// Runs disturbed at an exact moment: the input replaced or rewritten under
// the running tool, the output's name made a link to the input, a signal before the output is put in place and one in
// the window between that and the success line. Each run is a whole job in
// a child process, stopped at its moment by the test hook; it must end with
// the previous output (or none) and no stray file, or with its success
// logged, and never touch its inputs.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run/lauf.h"
#include "system/unterbrechung.h"
#include "systemeingriff.h"
#include "testlauf.h"

namespace fs = std::filesystem;

namespace {

const std::string kSteuer = "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n";
const std::string kAlt = "alte Ausgabe\r\n";
const std::string kErfolg = " Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!\r\n";
const std::string kGleichZeile = " FEHLER: input = output unzul\xE4ssig\r\n";

// The input with another height in its last record, the same size.
std::string Verschoben(std::string top) {
  const std::size_t stelle = top.rfind(" 1 1 3\r\n");
  top.replace(stelle, 8, " 1 1 4\r\n");
  return top;
}

// A job in a child process, in wd, with the hook at every moment: the exit
// status, or minus the signal that ended it.
int LaufImKind(const Arbeitsverzeichnis& wd, const std::function<void(Pruefpunkt)>& haken, bool unbenannt) {
  const pid_t kind = fork();
  if (kind == 0) {
    Systemeingriff eingriff;
    if (!unbenannt) eingriff.ohneUnbenannteDateien();
    eingriff.beiJedemPruefpunkt(haken);
    FangeUnterbrechungenAb();
    std::freopen("/dev/null", "w", stderr);
    _exit(FuehreLaufAus({wd.pfad(), {2}}).status);
  }
  int roh = 0;
  waitpid(kind, &roh, 0);
  return WIFEXITED(roh) ? WEXITSTATUS(roh) : WIFSIGNALED(roh) ? -WTERMSIG(roh) : -1000;
}

enum class Tat { Ersetze, Ueberschreibe, Verkuerze, Signal, SymlinkAufEingabe, HardlinkAufEingabe };

bool MachtLink(Tat tat) { return tat == Tat::SymlinkAufEingabe || tat == Tat::HardlinkAufEingabe; }

struct Eingriff {
  const char* name;
  Pruefpunkt punkt;
  Tat tat;
  int signal;    // for Tat::Signal
  int status;    // or minus the signal that ends the run
  bool erfolg;   // the output is the new one and the success logged
  bool unbenannt = true;
};

void PrintTo(const Eingriff& fall, std::ostream* os) { *os << fall.name; }

// The input as the intervention leaves it.
std::string Nachher(const Eingriff& fall, const std::string& top) {
  switch (fall.tat) {
    case Tat::Ersetze:
    case Tat::Ueberschreibe:
      return Verschoben(top);
    case Tat::Verkuerze:
      return Verschoben(top).substr(0, top.size() - 20);
    case Tat::Signal:
    case Tat::SymlinkAufEingabe:
    case Tat::HardlinkAufEingabe:
      break;
  }
  return top;
}

// An editor's save under the input's name in one step, or a later save in
// place; the output's name made a link to the input; or a signal.
void Tue(const Eingriff& fall, const Arbeitsverzeichnis& wd) {
  const fs::path pfad = wd.pfad() / "gelaende.top";
  if (MachtLink(fall.tat)) {
    fs::remove(wd.pfad() / "glatt.top");
    if (fall.tat == Tat::SymlinkAufEingabe)
      fs::create_symlink("gelaende.top", wd.pfad() / "glatt.top");
    else
      fs::create_hard_link(pfad, wd.pfad() / "glatt.top");
    return;
  }
  const std::string neu = Nachher(fall, wd.lies("gelaende.top"));
  if (fall.tat == Tat::Ersetze) {
    wd.schreibe("neu.top", neu);
    fs::rename(wd.pfad() / "neu.top", pfad);
  } else if (fall.tat == Tat::Signal) {
    raise(fall.signal);
  } else {
    const auto zeit = fs::last_write_time(pfad);
    wd.schreibe("gelaende.top", neu);
    fs::last_write_time(pfad, zeit + std::chrono::seconds(1));
  }
}

class Eingriffe : public testing::TestWithParam<Eingriff> {};

TEST_P(Eingriffe, AlteAusgabeOderErfolg) {
  if (UnterWine()) GTEST_SKIP() << "in-process";
  const Eingriff& fall = GetParam();
  Arbeitsverzeichnis wd;
  const std::string top = EinfachesGitter(300, 300);
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", kSteuer);
  wd.schreibe("glatt.top", kAlt);

  const int status = LaufImKind(
      wd, [&](Pruefpunkt punkt) { if (punkt == fall.punkt) Tue(fall, wd); }, fall.unbenannt);

  EXPECT_EQ(status, fall.status);
  const std::string protokoll = wd.lies("Kragenglaetter.log");
  EXPECT_EQ(protokoll.ends_with(kErfolg), fall.erfolg) << protokoll;
  EXPECT_NE(protokoll.find("erfolgreich gelesen"), std::string::npos) << protokoll;
  if (MachtLink(fall.tat)) {
    EXPECT_TRUE(protokoll.ends_with(kGleichZeile)) << protokoll;
    EXPECT_EQ(wd.lies("glatt.top"), top);
  } else if (fall.erfolg) {
    EXPECT_NE(wd.lies("glatt.top"), kAlt);
    wd.pruefeRueckweg("");
  } else {
    EXPECT_EQ(wd.lies("glatt.top"), kAlt);
  }
  std::set<std::string> liste = Auflistung(wd.pfad());
  // SIGKILL leaves a temporary file that has a name behind: only Linux's
  // files without one vanish with the process.
  if (!KRAGEN_LINUX && fall.signal == SIGKILL)
    std::erase_if(liste, [](const std::string& name) { return name.starts_with(".kragen-"); });
  EXPECT_EQ(liste, (std::set<std::string>{"Kragenglaetter.inp", "Kragenglaetter.log", "gelaende.top", "glatt.top"}));
  EXPECT_EQ(wd.lies("Kragenglaetter.inp"), kSteuer);
  EXPECT_EQ(wd.lies("gelaende.top"), Nachher(fall, top));
}

INSTANTIATE_TEST_SUITE_P(
    Momente, Eingriffe,
    testing::Values(
        Eingriff{"EingabeNachDemLesenErsetzt", Pruefpunkt::EingabeGelesen, Tat::Ersetze, 0, 12, false},
        Eingriff{"EingabeNachDemLesenVerkuerzt", Pruefpunkt::EingabeGelesen, Tat::Verkuerze, 0, 12, false},
        Eingriff{"EingabeBeimSchreibenErsetzt", Pruefpunkt::SchreibenBeginnt, Tat::Ersetze, 0, 12, false},
        Eingriff{"EingabeBeimSchreibenUeberschrieben", Pruefpunkt::SchreibenBeginnt, Tat::Ueberschreibe, 0,
                 12, false},
        Eingriff{"SigtermBeimSchreiben", Pruefpunkt::SchreibenBeginnt, Tat::Signal, SIGTERM, -SIGTERM, false},
        Eingriff{"SigtermBeimSchreibenBenannt", Pruefpunkt::SchreibenBeginnt, Tat::Signal, SIGTERM, -SIGTERM,
                 false, false},
        Eingriff{"SigkillBeimSchreiben", Pruefpunkt::SchreibenBeginnt, Tat::Signal, SIGKILL, -SIGKILL, false},
        Eingriff{"SighupVorDemErsetzen", Pruefpunkt::VorDemErsetzen, Tat::Signal, SIGHUP, -SIGHUP, true},
        Eingriff{"SigintVorDemErsetzenBenannt", Pruefpunkt::VorDemErsetzen, Tat::Signal, SIGINT, -SIGINT, true,
                 false},
        Eingriff{"SigkillVorDemErsetzen", Pruefpunkt::VorDemErsetzen, Tat::Signal, SIGKILL, -SIGKILL, false},
        // The name checked when the control file was read leads to the input by
        // the time the output is opened: refused, the input left whole.
        Eingriff{"AusgabeWirdSymlinkAufEingabe", Pruefpunkt::EingabeGelesen, Tat::SymlinkAufEingabe, 0, 0, false},
        Eingriff{"AusgabeWirdHardlinkAufEingabe", Pruefpunkt::EingabeGelesen, Tat::HardlinkAufEingabe, 0, 0,
                 false}),
    [](const testing::TestParamInfo<Eingriff>& info) { return info.param.name; });

// The log's name given to a new file while the tool runs, and the output's
// name made a hard link to the log as it was opened: refused by the file the
// output's open reached, the log's lines whole.
TEST(Eingriffe, AusgabeWirdHardlinkAufDasUmbenannteProtokoll) {
  if (UnterWine()) GTEST_SKIP() << "in-process";
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", EinfachesGitter(22, 22));
  wd.schreibe("Kragenglaetter.inp", kSteuer);
  const auto haken = [&](Pruefpunkt punkt) {
    if (punkt != Pruefpunkt::EingabeGelesen) return;
    fs::rename(wd.pfad() / "Kragenglaetter.log", wd.pfad() / "alt.log");
    wd.schreibe("Kragenglaetter.log", "");
    fs::create_hard_link(wd.pfad() / "alt.log", wd.pfad() / "glatt.top");
  };
  EXPECT_EQ(LaufImKind(wd, haken, true), 0);
  const std::string alt = wd.lies("alt.log");
  EXPECT_TRUE(alt.ends_with(kGleichZeile)) << alt;
  EXPECT_NE(alt.find("erfolgreich gelesen"), std::string::npos) << alt;
  EXPECT_EQ(wd.lies("Kragenglaetter.log"), "");
}

}  // namespace
