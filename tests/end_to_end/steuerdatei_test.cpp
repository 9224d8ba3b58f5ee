// The control file end to end: every exit before the topography reader, with
// the whole log compared byte for byte, a silent console and exit status 0.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testlauf.h"

namespace {

// Runs the program under test in a fresh working folder per case and judges it by its exit status,
// its two console channels, its log and the files left behind. The constants hold the expected log
// texts; Echo joins the four label lines and a closing error line follows them, so a case states
// its whole log. A first table drives the control file's contents, single tests cover odd file
// kinds, links and overlong names, and a second table replaces the log by links, a FIFO or a
// device. Each test lays out its folder completely before the run starts, since the comparisons
// afterwards rest on that state.
const std::string kEingabe = " ORVANT-PC Input-Top-Datei             : ";
// The log is compared as single bytes, so umlauts stand as Latin-1 escapes such as \xE4 and not as
// the source file's own encoding.
const std::string kAusgabe = " Gegl\xE4ttete ORVANT-PC Output-Top-Datei : ";
const std::string kKragen = " Anzahl Kragenreihen                   :  ";
const std::string kDurchlaeufe = " Anzahl der Gl\xE4ttungsdurchl\xE4ufe        :  ";
const std::string kZuWenig = "FEHLER in Datei Kragenglaetter.inp: Zu wenig Datenzeilen";
const std::string kGanzzahl =
    "FEHLER in Datei Kragenglaetter.inp: Ung\xFCltiges Datenformat f\xFCr Integerzahlen";
const std::string kGleich = "FEHLER: input = output unzul\xE4ssig";
// The literal is split after \xDF because a hex escape takes in every hex digit that follows: the
// e of "er" would otherwise become part of the escape.
const std::string kPassFehler =
    "FEHLER: Anzahl der Glaettungsdurchlaeufe (=Variable iAnzahlGlaettungsdurchlaeufe) muss "
    "gr\xF6\xDF" "er gleich 10 sein";
const std::string kKragenFehler =
    "FEHLER: Anzahl randparalleler Reihen auf die Filter angewandt wird (=Variable "
    "iAnzahlKragenreihen) muss gr\xF6\xDF" "er gleich 10 sein";
const std::string kZuGross =
    "FEHLER: Kragenbereich (=Variable iAnzahlKragenreihen) zu gro\xDF gew\xE4hlt "
    "(gr\xF6\xDF" "er als Nx/2 oder Ny/2)";

// A topography file whose size record ends every accepted run at the collar check.
const std::string kKleineTopDatei = "Nz 2 Ny 10 Nx 10\r\n";

// The arguments follow the order of the records in the control file: input, output, collar rows,
// passes. The numbers are passed as the log shows them, not as the control file spells them: a
// record "+0012" is expected as "12".
std::string Echo(const std::string& ein, const std::string& aus, const std::string& k,
                 const std::string& p) {
  return Protokollzeilen({kEingabe + ein, kAusgabe + aus, kKragen + k, kDurchlaeufe + p});
}

// One row of the table: the control file's bytes and the complete log they must lead to. The name
// also becomes the test's name, so it must be unique and made of letters, digits or underscores.
struct Fall {
  const char* name;
  std::string steuerdatei;  // absent when empty
  std::string protokoll;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter in its messages; without it a failing case would be printed as raw bytes of the
// struct.
void PrintTo(const Fall& fall, std::ostream* os) { *os << fall.name; }

class Steuerdatei : public testing::TestWithParam<Fall> {};

// Shared body of all the table's cases. The topography file is present each time, so a case about
// a missing input has to name a different file.
TEST_P(Steuerdatei, EndetMitSeinerProtokollzeile) {
  const Fall& fall = GetParam();
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", kKleineTopDatei);
  // An empty string stands for no control file at all, so a control file of zero bytes cannot be
  // expressed as a case in this table.
  if (!fall.steuerdatei.empty()) wd.schreibe("Kragenglaetter.inp", fall.steuerdatei);
  // Read back before the run and not taken from the table, so that the same comparison also serves
  // the case in which no control file was written.
  const auto vorher = wd.lies("Kragenglaetter.inp");

  const Laufergebnis lauf = wd.starte();

  EXPECT_EQ(lauf.status, 0);
  EXPECT_EQ(lauf.ausgabe, "");
  EXPECT_EQ(lauf.fehler, "");
  // Equality, not a search: a missing echo line, an additional line or a different line end fails
  // the case as well.
  EXPECT_EQ(wd.lies("Kragenglaetter.log"), fall.protokoll);
  EXPECT_EQ(wd.lies("Kragenglaetter.inp"), vorher);
  EXPECT_EQ(wd.lies("gelaende.top"), kKleineTopDatei);
  // These runs all end before any output is due, so even an empty output file would be wrong.
  EXPECT_FALSE(wd.gibt("glatt.top"));
}

// Only the two name records; the cases append their own number records. On its own it is the case
// with too few records.
const std::string kOk = "gelaende.top\r\nglatt.top\r\n";

// Windows names ignore case and trailing dots and blanks, and \ separates
// folders: there these spellings of the input, the control file or the log
// are refused; on Linux they name other files and pass on to the collar check.
Fall Windowsname(const char* name, const std::string& ausgabe) {
  // Names are logged as written, so the echo is the same on both systems and only the closing line
  // differs. Where the name counts as another file, the run gets as far as the collar check and
  // fails there: 12 rows are more than 10/2 = 5.
  return {name, "gelaende.top\r\n" + ausgabe + "\r\n12\r\n15\r\n",
          Echo("gelaende.top", ausgabe, "12", "15") +
              Protokollzeilen({UnterWine() ? kGleich : kZuGross})};
}

// The expected logs fix the order of the checks. Too few records or an unreadable name or number
// end the run before the echo. After it come the missing input, then equal names (reported even
// with 5 and 5), then the passes (9 and 9 blames them), then the collar, then the grid size.
// Trailing blanks of a name are dropped and leading ones kept. Of " 12 13" only 12 counts, and the
// passes come from the next record. A lone "/" or a leading comma leaves the collar at 0.
// 2147483648 is one more than a 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Ausgaenge, Steuerdatei,
    testing::Values(
        Fall{"Fehlt", "", Protokollzeilen({"FEHLER: Datei Kragenglaetter.inp nicht da."})},
        Fall{"ZweiSaetze", kOk, Protokollzeilen({kZuWenig})},
        Fall{"DreiSaetze", kOk + "12\r\n", Protokollzeilen({kZuWenig})},
        Fall{"NurLeereNachNamen", kOk + "12\r\n  \r\n\r\n", Protokollzeilen({kZuWenig})},
        Fall{"Dezimalpunkt", kOk + "12.5\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"Exponent", kOk + "1e2\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"Buchstaben", kOk + "zwoelf\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"PassBuchstaben", kOk + "12\r\n15x\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"Ueberlauf", kOk + "2147483648\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"LeereVorZahlen", kOk + "\r\n   \r\n12\r\n\r\n15\r\n",
             Echo("gelaende.top", "glatt.top", "12", "15") + Protokollzeilen({kZuGross})},
        Fall{"ZweiWerteEinSatz", kOk + " 12 13\r\n20\r\nRest\r\n",
             Echo("gelaende.top", "glatt.top", "12", "20") + Protokollzeilen({kZuGross})},
        Fall{"NurLf", "gelaende.top\nglatt.top\n+0012\n10",
             Echo("gelaende.top", "glatt.top", "12", "10") + Protokollzeilen({kZuGross})},
        Fall{"EingabeFehlt", "  gelaende.dat   \r\nglatt.top\r\n12\r\n15\r\n",
             Echo("  gelaende.dat", "glatt.top", "12", "15") +
                 Protokollzeilen({"FEHLER: Datei   gelaende.dat existiert nicht"})},
        Fall{"EingabeInAnfuehrung", "'gelaende.top'\r\nglatt.top\r\n12\r\n15\r\n",
             Echo("'gelaende.top'", "glatt.top", "12", "15") +
                 Protokollzeilen({"FEHLER: Datei 'gelaende.top' existiert nicht"})},
        Fall{"EingabeLeer", "\r\nglatt.top\r\n12\r\n15\r\n",
             Echo("", "glatt.top", "12", "15") +
                 Protokollzeilen({"FEHLER: Datei  existiert nicht"})},
        Fall{"GleicheNamenVorZahlen", "gelaende.top\r\ngelaende.top\r\n5\r\n5\r\n",
             Echo("gelaende.top", "gelaende.top", "5", "5") + Protokollzeilen({kGleich})},
        Fall{"GleichBisAufEndblanks", "gelaende.top\r\ngelaende.top   \r\n12\r\n15\r\n",
             Echo("gelaende.top", "gelaende.top", "12", "15") + Protokollzeilen({kGleich})},
        Fall{"GleichUeberPunkt", "gelaende.top\r\n./gelaende.top\r\n12\r\n15\r\n",
             Echo("gelaende.top", "./gelaende.top", "12", "15") + Protokollzeilen({kGleich})},
        Fall{"AusgabeIstSteuerdatei", "gelaende.top\r\nKragenglaetter.inp\r\n12\r\n15\r\n",
             Echo("gelaende.top", "Kragenglaetter.inp", "12", "15") + Protokollzeilen({kGleich})},
        Windowsname("GrossKleinVerschieden", "Gelaende.top"),
        Windowsname("GleichUeberRueckstrich", ".\\gelaende.top"),
        Windowsname("GrossMitEndpunkten", "GELAENDE.TOP. ."),
        Windowsname("AusgabeIstGrossSteuerdatei", "KRAGENGLAETTER.INP"),
        Windowsname("AusgabeIstProtokoll", ".\\kragenglaetter.LOG"),
        Fall{"PassUndKragenNeun", kOk + "9\r\n9\r\n",
             Echo("gelaende.top", "glatt.top", "9", "9") + Protokollzeilen({kPassFehler})},
        Fall{"KragenNeun", kOk + "9\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "9", "10") + Protokollzeilen({kKragenFehler})},
        Fall{"KragenNegativ", kOk + "-12\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "-12", "10") + Protokollzeilen({kKragenFehler})},
        Fall{"KragenSchraegstrich", kOk + "/\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "0", "10") + Protokollzeilen({kKragenFehler})},
        Fall{"KragenKomma", kOk + ",5\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "0", "10") + Protokollzeilen({kKragenFehler})},
        Fall{"Bytereihenfolgemarke", "\xEF\xBB\xBF" + kOk + "12\r\n15\r\n",
             Echo("gelaende.top", "glatt.top", "12", "15") + Protokollzeilen({kZuGross})},
        Fall{"ZehnUndZehn", kOk + "10\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "10", "10") + Protokollzeilen({kZuGross})},
        // No name any system takes is longer than 64 KiB, nor any number's record.
        Fall{"NameLaengerAlsJederName", std::string(65537, 'n') + "\r\nglatt.top\r\n12\r\n15\r\n",
             Protokollzeilen({"FEHLER in Datei Kragenglaetter.inp: Ung\xFCltiges Datenformat f\xFCr Dateinamen"})},
        Fall{"NameOhneZeilenende", std::string(200000, '\0'),
             Protokollzeilen({"FEHLER in Datei Kragenglaetter.inp: Ung\xFCltiges Datenformat f\xFCr Dateinamen"})},
        Fall{"ZahlsatzLaengerAlsJederName", kOk + std::string(65537, ' ') + "12\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"NameSoLangWieJederName", std::string(65536, 'n') + "\r\nglatt.top\r\n12\r\n15\r\n",
             Echo(std::string(65536, 'n'), "glatt.top", "12", "15") +
                 Protokollzeilen({"FEHLER: Datei " + std::string(65536, 'n') + " existiert nicht"})}),
    [](const testing::TestParamInfo<Fall>& info) { return info.param.name; });

// A control file that is no regular file is refused at once with status
// 12, not waited on for ever (a FIFO nobody writes into) nor read on without
// end (a device).
TEST(SteuerdateiArt, KeineGewoehnlicheDateiWirdAbgewiesen) {
  if (UnterWine()) GTEST_SKIP() << "POSIX file kinds";
  // Local type that hides the namespace's Fall inside this test; its fields mean something else.
  struct Fall {
    const char* name;
    // The wording the diagnostic must use for this kind of file.
    const char* art;
  };
  // The name selects how the control file is made; for the device it is also the target of the
  // link.
  for (const Fall& fall : {Fall{"fifo", "a FIFO or pipe"}, Fall{"/dev/zero", "a device"}, Fall{"ordner", "a folder"}}) {
    Arbeitsverzeichnis wd;
    const auto steuer = wd.pfad() / "Kragenglaetter.inp";
    // The name is turned into a string so that the characters are compared; == on two const char*
    // would compare addresses.
    if (std::string(fall.name) == "fifo") {
      ASSERT_EQ(mkfifo(steuer.c_str(), 0600), 0);
    } else if (std::string(fall.name) == "ordner") {
      std::filesystem::create_directory(steuer);
    } else {
      std::filesystem::create_symlink(fall.name, steuer);
    }
    // A run that waits on the FIFO or reads the device without end is stopped by timeout after 20
    // seconds, which then exits with 124, so the status check fails instead of the whole test
    // hanging.
    const Laufergebnis lauf = wd.starte("", true, "timeout 20 " + Pruefling());
    EXPECT_EQ(lauf.status, 12) << fall.name << "\n" << lauf.fehler;
    EXPECT_NE(lauf.fehler.find(std::string("must be a regular file, not ") + fall.art), std::string::npos)
        << lauf.fehler;
    // The refusal appears on standard error alone; no line of it may reach the log.
    EXPECT_EQ(wd.lies("Kragenglaetter.log"), "") << fall.name;
  }
}

// The two names differ as text, so only a comparison of the files behind them can find that they
// are the same.
TEST(SteuerdateiAlias, VerknuepfungenAufDieEingabeWerdenAbgewiesen) {
  for (const bool symbolisch : {true, false}) {
    Arbeitsverzeichnis wd;
    wd.schreibe("gelaende.top", kKleineTopDatei);
    // A symbolic link's target is resolved from the folder the link lies in, so the bare name is
    // enough. A hard link is made at once from an existing file, so its source needs the full path
    // from this process.
    if (symbolisch)
      std::filesystem::create_symlink("gelaende.top", wd.pfad() / "glatt.top");
    else
      std::filesystem::create_hard_link(wd.pfad() / "gelaende.top", wd.pfad() / "glatt.top");
    wd.schreibe("Kragenglaetter.inp", kOk + "12\r\n15\r\n");

    // An output that is the input is an ordinary logged error with status 0, unlike a log that is
    // one of the run's files, which ends with 12.
    EXPECT_EQ(wd.starte().status, 0);
    EXPECT_EQ(wd.lies("Kragenglaetter.log"),
              Echo("gelaende.top", "glatt.top", "12", "15") + Protokollzeilen({kGleich}));
    // Opening the output through the link for writing would have emptied the input, so its bytes
    // are the real proof.
    EXPECT_EQ(wd.lies("gelaende.top"), kKleineTopDatei);
  }
}

// Names longer than the system's path limit, which the writer still
// reaches through their folders: the guard compares the files all the same.
TEST(SteuerdateiAlias, UeberlangeNamenWerdenVerglichen) {
  if (UnterWine()) GTEST_SKIP() << "POSIX path limit";
  std::string umweg;
  // 2100 times "./" makes 4200 characters, beyond Linux's path limit of 4096 bytes, while still
  // leading to the same folder.
  for (int n = 0; n < 2100; ++n) umweg += "./";
  // The output is aimed in turn at each of the files the run itself uses: the input, the control
  // file and the log.
  for (const char* ziel : {"gelaende.top", "Kragenglaetter.inp", "Kragenglaetter.log"}) {
    SCOPED_TRACE(ziel);
    Arbeitsverzeichnis wd;
    wd.schreibe("gelaende.top", kKleineTopDatei);
    wd.schreibe("Kragenglaetter.log", "alt\r\n");
    const std::string steuer = "gelaende.top\r\n" + umweg + ziel + "\r\n12\r\n15\r\n";
    wd.schreibe("Kragenglaetter.inp", steuer);

    EXPECT_EQ(wd.starte().status, 0);
    // Only the closing line is compared here; the echo before it would contain the whole detour.
    EXPECT_TRUE(wd.lies("Kragenglaetter.log").ends_with(Protokollzeilen({kGleich})));
    EXPECT_EQ(wd.lies("gelaende.top"), kKleineTopDatei);
    // Matters most when the output names the control file itself, which must not be overwritten.
    EXPECT_EQ(wd.lies("Kragenglaetter.inp"), steuer);
  }
}

TEST(Protokoll, AelteresLaengeresProtokollWirdErsetzt) {
  Arbeitsverzeichnis wd;
  // With no control file the new log is a single short line, so any of the 5000 old bytes left
  // behind it would show up in the comparison.
  wd.schreibe("Kragenglaetter.log", std::string(5000, 'x'));
  EXPECT_EQ(wd.starte().status, 0);
  EXPECT_EQ(wd.lies("Kragenglaetter.log"),
            Protokollzeilen({"FEHLER: Datei Kragenglaetter.inp nicht da."}));
}

TEST(Protokoll, OrdnerStattProtokollEndetMitStatus12) {
  Arbeitsverzeichnis wd;
  // A folder cannot be opened for writing, so the run has no log in which to report its error and
  // must use standard error and the status.
  std::filesystem::create_directory(wd.pfad() / "Kragenglaetter.log");
  wd.schreibe("Kragenglaetter.inp", kOk + "12\r\n15\r\n");

  const Laufergebnis lauf = wd.starte();

  EXPECT_EQ(lauf.status, 12);
  EXPECT_EQ(lauf.ausgabe, "");
  EXPECT_NE(lauf.fehler.find("Kragenglaetter.log"), std::string::npos) << lauf.fehler;
  EXPECT_NE(lauf.fehler.find("open"), std::string::npos) << lauf.fehler;
  EXPECT_TRUE(std::filesystem::is_empty(wd.pfad() / "Kragenglaetter.log"));
}

// The log as a link to another file of the run, a FIFO or a device: a link
// to the input, the control file or the previous output ends the run with
// status 12 and a diagnostic naming that file, and every file of the folder
// stays as it was; a FIFO and a device are written as they are.
enum class Protokollart { SymlinkAufEingabe, HardlinkAufEingabe, SymlinkAufSteuerdatei, HardlinkAufSteuerdatei,
                          SymlinkAufAusgabe, HardlinkAufAusgabe, Fifo, DevNull,
                          // the control file a link to the log; the log named as the input;
                          // a link to the output whose name is yet to be asked for
                          SteuerdateiAufProtokoll, ProtokollAlsEingabe, SymlinkAufAusgabeOhneNamen,
                          // a link to the output that is not there yet
                          SymlinkAufNeueAusgabe };

// The status also decides which files are checked: with 0 only the output may change, otherwise
// nothing may.
struct Protokollfall {
  const char* name;
  Protokollart art;
  int status;
  const char* meldung;  // a part of standard error; empty for none
};

void PrintTo(const Protokollfall& fall, std::ostream* os) { *os << fall.name; }

// Every file of the folder with its bytes (links followed) and whether it
// is a symbolic link.
std::map<std::string, std::string> Inhalte(const Arbeitsverzeichnis& wd) {
  std::map<std::string, std::string> inhalte;
  for (const std::string& name : Auflistung(wd.pfad())) {
    const auto pfad = wd.pfad() / name;
    // The link test has to come first because is_regular_file follows links. A link is recorded by
    // its target, so replacing it by a plain file is noticed and a link to a file that does not
    // exist yet can be recorded too. A FIFO or device gets a fixed text and is not opened, as
    // reading a FIFO could block.
    inhalte[name] = std::filesystem::is_symlink(pfad) ? "-> " + std::filesystem::read_symlink(pfad).string()
                    : std::filesystem::is_regular_file(pfad) ? wd.lies(name)
                                                             : "(no regular file)";
  }
  return inhalte;
}

class ProtokollAlsVerknuepfung : public testing::TestWithParam<Protokollfall> {};

// The plain layout is built first, then the switch changes it for the case, then the folder is
// recorded, and only then does the run start. The record afterwards is compared with that state.
TEST_P(ProtokollAlsVerknuepfung, LeertNurDasEigeneProtokoll) {
  const Protokollfall& fall = GetParam();
  using enum Protokollart;
  // Symbolic links and FIFOs are what a POSIX system has; Wine shows links
  // as the files they lead to.
  if (UnterWine() && fall.art != HardlinkAufEingabe && fall.art != HardlinkAufSteuerdatei &&
      fall.art != HardlinkAufAusgabe && fall.art != ProtokollAlsEingabe)
    GTEST_SKIP() << "POSIX file kinds";
  Arbeitsverzeichnis wd;
  // The grid has to pass the collar check so that the run can reach its output: 10 rows are not
  // more than 22/2 = 11, whereas the small 10 by 10 file would be refused.
  wd.schreibe("gelaende.top", EinfachesGitter(22, 22));
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n");
  // A recognisable old content: it must survive a refused run and be gone after a successful one.
  wd.schreibe("glatt.top", "the previous output\r\n");
  const auto ziel = [&](const char* name) { return wd.pfad() / name; };
  const auto log = ziel("Kragenglaetter.log");
  std::string frage;  // typed at the name prompt
  switch (fall.art) {
    case SymlinkAufEingabe: std::filesystem::create_symlink("gelaende.top", log); break;
    case HardlinkAufEingabe: std::filesystem::create_hard_link(ziel("gelaende.top"), log); break;
    case SymlinkAufSteuerdatei: std::filesystem::create_symlink("Kragenglaetter.inp", log); break;
    case HardlinkAufSteuerdatei: std::filesystem::create_hard_link(ziel("Kragenglaetter.inp"), log); break;
    case SymlinkAufAusgabe: std::filesystem::create_symlink("glatt.top", log); break;
    case HardlinkAufAusgabe: std::filesystem::create_hard_link(ziel("glatt.top"), log); break;
    case Fifo: ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); break;
    case DevNull: std::filesystem::create_symlink("/dev/null", log); break;
    // The control file's bytes now lie under the log's name, so emptying the log would destroy the
    // control file.
    case SteuerdateiAufProtokoll:
      std::filesystem::rename(ziel("Kragenglaetter.inp"), log);
      std::filesystem::create_symlink("Kragenglaetter.log", ziel("Kragenglaetter.inp"));
      break;
    // The grid itself now lies under the log's name and the control file names it as the input, so
    // emptying the log would lose the grid.
    case ProtokollAlsEingabe:
      std::filesystem::rename(ziel("gelaende.top"), log);
      wd.schreibe("Kragenglaetter.inp", "Kragenglaetter.log\r\nglatt.top\r\n10\r\n10\r\n");
      break;
    // The link leads nowhere yet, so there is no existing output to compare the log with; opening
    // the log through the link would create the output.
    case SymlinkAufNeueAusgabe:
      std::filesystem::remove(ziel("glatt.top"));
      std::filesystem::create_symlink("glatt.top", log);
      break;
    // The output's record is empty, so its name would come only from the prompt. The expected
    // message says that the name is still to be asked for, so the refusal comes before the typed
    // answer counts.
    case SymlinkAufAusgabeOhneNamen:
      wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\n\r\n10\r\n10\r\n");
      std::filesystem::create_symlink("glatt.top", log);
      frage = "glatt.top\n";
      break;
  }
  // Must come after the switch, which moves and links files, and before the run.
  const auto vorher = Inhalte(wd);

  // A FIFO's reader takes what the run writes into it; a run that never
  // opened the FIFO must not leave the reader waiting for a writer.
  std::string gelesen;
  std::atomic<bool> gelesenFertig = false;
  std::jthread leser;
  // Opening a FIFO for reading blocks until someone opens it for writing, so the reader needs a
  // thread of its own beside the run.
  if (fall.art == Fifo)
    leser = std::jthread([&] {
      std::ifstream fifo(log, std::ios::binary);
      gelesen.assign(std::istreambuf_iterator<char>(fifo), {});
      // Set only after the text is complete; once the main thread sees the flag it may read the
      // text without joining.
      gelesenFertig = true;
    });
  const Laufergebnis lauf = wd.starte(frage);
  // Without a reader thread the loop is skipped. Otherwise opening the write end and closing it at
  // once releases a reader still waiting in its open, which then meets the end of the file.
  // O_NONBLOCK makes the open fail instead of wait when no reader is there, and nothing is
  // written, so the text read stays the run's own.
  while (leser.joinable() && !gelesenFertig) {
    if (const int fd = open(log.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  EXPECT_EQ(lauf.status, fall.status) << lauf.fehler;
  // An empty message is a demand of its own: standard error must then be silent.
  if (*fall.meldung) {
    EXPECT_NE(lauf.fehler.find(fall.meldung), std::string::npos) << lauf.fehler;
  } else {
    EXPECT_EQ(lauf.fehler, "");
  }
  if (fall.status == 0) {
    EXPECT_NE(wd.lies("glatt.top"), "the previous output\r\n");
    // The output is taken out of both records because it has to change. The log remains in them:
    // as a FIFO or a link to the device it must still be the same kind of entry, not replaced by a
    // regular file.
    auto nachher = Inhalte(wd);
    nachher.erase("glatt.top");
    auto erwartet = vorher;
    erwartet.erase("glatt.top");
    EXPECT_EQ(nachher, erwartet);
  } else {
    // Here the old output is compared as well, and a file left over by the run would appear as an
    // additional entry.
    EXPECT_EQ(Inhalte(wd), vorher);
  }
  if (fall.art == Fifo) {
    // The FIFO's reader must have received the log to its very last line, the one that reports
    // success.
    EXPECT_TRUE(gelesen.ends_with(" erfolgreich geschrieben!\r\n")) << gelesen;
  }
}

// Each way of making the log one of the run's own files expects 12 and a message that tells which
// file it is; only the FIFO and the device expect 0 with a silent standard error.
INSTANTIATE_TEST_SUITE_P(
    Protokoll, ProtokollAlsVerknuepfung,
    testing::Values(
        Protokollfall{"SymlinkAufEingabe", Protokollart::SymlinkAufEingabe, 12, "is the input topography file"},
        Protokollfall{"HardlinkAufEingabe", Protokollart::HardlinkAufEingabe, 12, "is the input topography file"},
        Protokollfall{"SymlinkAufSteuerdatei", Protokollart::SymlinkAufSteuerdatei, 12, "is the control file"},
        Protokollfall{"HardlinkAufSteuerdatei", Protokollart::HardlinkAufSteuerdatei, 12, "is the control file"},
        Protokollfall{"SymlinkAufAusgabe", Protokollart::SymlinkAufAusgabe, 12, "is the output topography file"},
        Protokollfall{"HardlinkAufAusgabe", Protokollart::HardlinkAufAusgabe, 12, "is the output topography file"},
        Protokollfall{"FifoMitLeser", Protokollart::Fifo, 0, ""},
        Protokollfall{"DevNull", Protokollart::DevNull, 0, ""},
        Protokollfall{"SteuerdateiAufProtokoll", Protokollart::SteuerdateiAufProtokoll, 12, "is the control file"},
        Protokollfall{"ProtokollAlsEingabe", Protokollart::ProtokollAlsEingabe, 12, "is the input topography file"},
        Protokollfall{"SymlinkAufAusgabeOhneNamen", Protokollart::SymlinkAufAusgabeOhneNamen, 12,
                      "name is yet to be asked for"},
        Protokollfall{"SymlinkAufNeueAusgabe", Protokollart::SymlinkAufNeueAusgabe, 12,
                      "is the output topography file"}),
    [](const testing::TestParamInfo<Protokollfall>& info) { return info.param.name; });

}  // namespace
