// The command line end to end: what each argument list prints, its exit
// status, and whether the working folder was touched.
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include "testlauf.h"

namespace {

// A job that succeeds, and one that ends with a FEHLER line (9 passes).
const std::string kTop = EinfachesGitter(22, 22);

const std::string kGuterAuftrag = "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n";
const std::string kFehlerAuftrag = "gelaende.top\r\nglatt.top\r\n10\r\n9\r\n";
const std::string kPassFehler =
    "FEHLER: Anzahl der Glaettungsdurchlaeufe (=Variable iAnzahlGlaettungsdurchlaeufe) muss "
    "gr\xF6\xDF" "er gleich 10 sein";

enum class Folge { Nichts, Protokoll, ProtokollUndAusgabe };

struct Schalterfall {
  const char* argumente;
  bool fehlerauftrag;  // the control file asks for 9 passes
  int status;
  bool ausgabe, fehler;  // text on standard output, on standard error
  Folge folge;           // files the run added to the folder
};

void PrintTo(const Schalterfall& fall, std::ostream* os) {
  *os << '"' << fall.argumente << '"' << (fall.fehlerauftrag ? " with a failing job" : "");
}

class Befehlszeile : public testing::TestWithParam<Schalterfall> {};

TEST_P(Befehlszeile, StatusKonsoleUndOrdner) {
  const Schalterfall& fall = GetParam();
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", kTop);
  wd.schreibe("Kragenglaetter.inp", fall.fehlerauftrag ? kFehlerAuftrag : kGuterAuftrag);
  const std::set<std::string> vorher = Auflistung(wd.pfad());

  const Laufergebnis lauf = wd.starte("", true, Pruefling(), fall.argumente);

  EXPECT_EQ(lauf.status, fall.status) << lauf.fehler;
  EXPECT_EQ(!lauf.ausgabe.empty(), fall.ausgabe) << lauf.ausgabe;
  EXPECT_EQ(!lauf.fehler.empty(), fall.fehler) << lauf.fehler;
  std::set<std::string> nachher = vorher;
  if (fall.folge != Folge::Nichts) nachher.insert("Kragenglaetter.log");
  if (fall.folge == Folge::ProtokollUndAusgabe) nachher.insert("glatt.top");
  EXPECT_EQ(Auflistung(wd.pfad()), nachher);
  EXPECT_EQ(wd.lies("gelaende.top"), kTop);
}

INSTANTIATE_TEST_SUITE_P(
    Ausgaenge, Befehlszeile,
    testing::Values(
        Schalterfall{"", false, 0, false, false, Folge::ProtokollUndAusgabe},
        Schalterfall{"", true, 0, false, false, Folge::Protokoll},
        Schalterfall{"--strict", false, 0, false, false, Folge::ProtokollUndAusgabe},
        Schalterfall{"--strict", true, 1, false, true, Folge::Protokoll},
        Schalterfall{"--help", false, 0, true, false, Folge::Nichts},
        Schalterfall{"-h", true, 0, true, false, Folge::Nichts},
        Schalterfall{"--version", false, 0, true, false, Folge::Nichts},
        Schalterfall{"-V", false, 0, true, false, Folge::Nichts},
        Schalterfall{"--strict --version", true, 0, true, false, Folge::Nichts},
        Schalterfall{"--bogus", false, 2, false, true, Folge::Nichts},
        Schalterfall{"strict", false, 2, false, true, Folge::Nichts},
        Schalterfall{"''", false, 2, false, true, Folge::Nichts},
        Schalterfall{"--help --bogus", false, 2, false, true, Folge::Nichts},
        Schalterfall{"--strict --strict", true, 2, false, true, Folge::Nichts},
        Schalterfall{"-h --help", false, 2, false, true, Folge::Nichts},
        Schalterfall{"-V -V", false, 2, false, true, Folge::Nichts},
        Schalterfall{"--threads 2", false, 0, false, false, Folge::ProtokollUndAusgabe},
        Schalterfall{"--threads=3 --strict", true, 1, false, true, Folge::Protokoll},
        Schalterfall{"--threads", false, 2, false, true, Folge::Nichts},
        Schalterfall{"--threads 0", false, 2, false, true, Folge::Nichts},
        Schalterfall{"--threads 1025", false, 2, false, true, Folge::Nichts},
        Schalterfall{"--threads zwei", false, 2, false, true, Folge::Nichts},
        Schalterfall{"--threads 2 --threads=2", false, 2, false, true, Folge::Nichts},
        // The report only after a run that succeeded.
        Schalterfall{"--report", false, 0, true, false, Folge::ProtokollUndAusgabe},
        Schalterfall{"--report=json --threads 2", false, 0, true, false, Folge::ProtokollUndAusgabe},
        Schalterfall{"--report=text", true, 0, false, false, Folge::Protokoll},
        Schalterfall{"--report --strict", true, 1, false, true, Folge::Protokoll},
        Schalterfall{"--report=html", false, 0, true, false, Folge::ProtokollUndAusgabe},
        Schalterfall{"--report=html --strict", true, 1, false, true, Folge::Protokoll},
        Schalterfall{"--report=xml", false, 2, false, true, Folge::Nichts},
        Schalterfall{"--report --report=json", false, 2, false, true, Folge::Nichts}));

TEST(Befehlszeile, StrengZeigtDieFehlerzeileLesbarUndDasProtokollBleibtGleich) {
  Arbeitsverzeichnis ohne, mit;
  for (const Arbeitsverzeichnis* wd : {&ohne, &mit}) {
    wd->schreibe("gelaende.top", kTop);
    wd->schreibe("Kragenglaetter.inp", kFehlerAuftrag);
  }
  EXPECT_EQ(ohne.starte().status, 0);
  const Laufergebnis lauf = mit.starte("", true, Pruefling(), "--strict");
  EXPECT_EQ(lauf.status, 1);
  const std::string protokoll = mit.lies("Kragenglaetter.log");
  EXPECT_EQ(protokoll, ohne.lies("Kragenglaetter.log"));
  EXPECT_TRUE(protokoll.ends_with(Protokollzeilen({kPassFehler}))) << protokoll;
  // On Linux UTF-8; a Windows console shows its own code page.
  const std::string lesbar = "FEHLER: Anzahl der Glaettungsdurchlaeufe (=Variable "
                             "iAnzahlGlaettungsdurchlaeufe) muss gr";
  if (UnterWine())
    EXPECT_EQ(lauf.fehler.rfind(lesbar, 0), 0u) << lauf.fehler;
  else
    EXPECT_EQ(lauf.fehler, lesbar + "\xC3\xB6\xC3\x9F" "er gleich 10 sein\n");
}

// A name in the FEHLER line is not the tool's text: its UTF-8 bytes reach
// the console unchanged (a Windows console too), and the log is the same.
TEST(Befehlszeile, StrengZeigtDenNamenMitSeinenBytes) {
  const std::string name = "g\xC3\xA4lande.top";
  Arbeitsverzeichnis ohne, mit;
  for (const Arbeitsverzeichnis* wd : {&ohne, &mit})
    wd->schreibe("Kragenglaetter.inp", name + "\r\nglatt.top\r\n10\r\n10\r\n");
  EXPECT_EQ(ohne.starte().status, 0);
  const Laufergebnis lauf = mit.starte("", true, Pruefling(), "--strict");
  EXPECT_EQ(lauf.status, 1);
  EXPECT_EQ(lauf.fehler, "FEHLER: Datei " + name + " existiert nicht\n");
  const std::string protokoll = mit.lies("Kragenglaetter.log");
  EXPECT_EQ(protokoll, ohne.lies("Kragenglaetter.log"));
  EXPECT_TRUE(protokoll.ends_with(Protokollzeilen({"FEHLER: Datei " + name + " existiert nicht"})))
      << protokoll;
}

// Control bytes in a name or an argument never reach the terminal as they
// are: they are shown as a diagnostic shows them, and cut when long.
TEST(Befehlszeile, SteuerbytesErreichenDasTerminalNicht) {
  Arbeitsverzeichnis wd;
  wd.schreibe("Kragenglaetter.inp", "in\x1B]0;x\x07" + std::string(5000, 'n') + "\r\nglatt.top\r\n10\r\n10\r\n");
  const Laufergebnis streng = wd.starte("", true, Pruefling(), "--strict");
  EXPECT_EQ(streng.status, 1);
  EXPECT_EQ(streng.fehler.rfind("FEHLER: Datei in\\x1B]0;x\\x07nnn", 0), 0u) << streng.fehler.substr(0, 80);
  EXPECT_LT(streng.fehler.size(), 1000u);
  const Laufergebnis argument = wd.starte("", true, Pruefling(), "\"$(printf '\\033[2J')\"");
  EXPECT_EQ(argument.status, 2);
  EXPECT_NE(argument.fehler.find("unknown argument \"\\x1B[2J\""), std::string::npos) << argument.fehler;
  for (const std::string* text : {&streng.fehler, &argument.fehler})
    EXPECT_EQ(text->find('\x1B'), std::string::npos);
}

// The report as JSON reads as JSON, with the numbers the text shows; a run
// that ends with a diagnostic prints none.
TEST(Befehlszeile, BerichtAlsJsonUndNurNachErfolg) {
  if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "no python3 to read JSON";
  Arbeitsverzeichnis wd;
  const std::string top = EinfachesGitter(30, 26);  // 28 by 24 interior points: bands of 280 and 40
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", kGuterAuftrag);
  const Laufergebnis json = wd.starte("", true, Pruefling(), "--report=json");
  ASSERT_EQ(json.status, 0) << json.fehler;
  wd.schreibe("bericht.json", json.ausgabe);
  const std::string pruefung =
      "python3 -c 'import json,sys; b=json.load(open(sys.argv[1])); "
      "assert [x[\"name\"] for x in b[\"bands\"]]==[\"south\",\"north\",\"west\",\"east\"]; "
      "assert b[\"collar_width\"]==10 and b[\"passes\"]==10 and b[\"interior\"][\"max_change\"]==0; "
      "assert all(x[\"points\"]==(280 if x[\"name\"] in (\"south\",\"north\") else 40) for x in b[\"bands\"]); "
      "print(round(b[\"bands\"][0][\"mean_change\"], 3))' '" +
      (wd.pfad() / "bericht.json").string() + "' > '" + (wd.pfad() / "mittel.txt").string() + "'";
  ASSERT_EQ(std::system(pruefung.c_str()), 0) << json.ausgabe;
  std::string mittel = wd.lies("mittel.txt");
  mittel.pop_back();
  const Laufergebnis text = wd.starte("", true, Pruefling(), "--report");
  EXPECT_NE(text.ausgabe.find(mittel), std::string::npos) << mittel << "\n" << text.ausgabe;

  // Asked for the output's name, the prompt goes to standard error: standard
  // output holds the report alone.
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\n\r\n10\r\n10\r\n");
  const Laufergebnis gefragt = wd.starte("neu.top\n", true, Pruefling(), "--report=json");
  EXPECT_EQ(gefragt.status, 0) << gefragt.fehler;
  EXPECT_EQ(gefragt.ausgabe, json.ausgabe);
  EXPECT_NE(gefragt.fehler.find("Please enter file name"), std::string::npos) << gefragt.fehler;
  wd.schreibe("Kragenglaetter.inp", kGuterAuftrag);

  std::string kaputt = top;
  kaputt.replace(kaputt.find("\r\n3 3 1 1 3\r\n"), 13, "\r\n3 3 1 1 3x\r\n");
  wd.schreibe("gelaende.top", kaputt);
  const Laufergebnis diagnose = wd.starte("", true, Pruefling(), "--report");
  EXPECT_EQ(diagnose.status, 4);
  EXPECT_EQ(diagnose.ausgabe, "");
}

// A text asked for on a closed standard output is not delivered: status 12,
// not a silent success.
TEST(Befehlszeile, GeschlosseneAusgabeIstEinFehler) {
  if (UnterWine()) GTEST_SKIP() << "POSIX descriptors";
  for (const char* schalter : {"--help", "--version"}) {
    const int roh = std::system((Pruefling() + " " + schalter + " >&- 2>/dev/null").c_str());
    EXPECT_EQ(WIFEXITED(roh) ? WEXITSTATUS(roh) : -1, 12) << schalter;
  }
}

// The help fits a terminal of 80 columns and holds nothing but printable ASCII.
TEST(Befehlszeile, HilfePasstInAchtzigSpalten) {
  Arbeitsverzeichnis wd;
  const Laufergebnis lauf = wd.starte("", true, Pruefling(), "--help");
  ASSERT_EQ(lauf.status, 0);
  std::size_t anfang = 0;
  for (std::size_t lf; (lf = lauf.ausgabe.find('\n', anfang)) != std::string::npos; anfang = lf + 1) {
    const std::string zeile = lauf.ausgabe.substr(anfang, lf - anfang);
    EXPECT_LE(zeile.size(), 80u) << zeile;
    for (const char c : zeile) EXPECT_TRUE(c >= ' ' && c <= '~') << zeile;
  }
  EXPECT_EQ(anfang, lauf.ausgabe.size());
}

TEST(Befehlszeile, VersionIstEineZeileMitNameUndVersion) {
  Arbeitsverzeichnis wd;
  const Laufergebnis lauf = wd.starte("", true, Pruefling(), "--version");
  EXPECT_EQ(lauf.ausgabe, "Kragenglaetter " KRAGEN_VERSION "\n");
}

}  // namespace
