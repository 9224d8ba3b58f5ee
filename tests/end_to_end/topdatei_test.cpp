// The whole job end to end: a topography file read, smoothed and written,
// compared byte for byte, and every way the topography file can end a run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testlauf.h"

namespace {

// The texts are Latin-1 bytes. The literal breaks after \xDF because the "e" that follows is a hex
// digit and would otherwise be taken into the escape.
const std::string kZuGross =
    "FEHLER: Kragenbereich (=Variable iAnzahlKragenreihen) zu gro\xDF gew\xE4hlt "
    "(gr\xF6\xDF" "er als Nx/2 oder Ny/2)";
const std::string kErfolg = " Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!";

// Also called by the tests to rebuild a record that TopDatei placed, so that find() locates it.
// The arguments must then match TopDatei's exactly: "1000", "2500.5" and the default rest.
std::string Satz(int ix, int iy, const char* ydx, const char* ydy, const std::string& h,
                 const std::string& rest = " 3  0.06") {
  return FesterPunkt(ix, iy, ydx, ydy, h, rest);
}

// The blanks at the end of the second record are there to be dropped on output. The angle and the
// yxmin, yymin values must agree with kGelesen, and the number of records with the record number
// that BuchstabeZeigtSatzUndMarke expects.
std::string Kopf(int nx, int ny, int nz) {
  std::string kopf = "Nz ";
  kopf += std::to_string(nz) + " Ny " + std::to_string(ny) + " Nx " + std::to_string(nx) + "\r\n";
  kopf += "Kopf zwei mit Endblanks   \r\nDrehwinkel 12.5\r\n\r\n";
  std::string zeile = "yzz";
  for (int k = 0; k < nz + 3; ++k) {
    zeile += ' ';
    zeile += std::to_string(10 * k);
    // A line closes after five values or at the last one. Nz = 2 gives five values, where both
    // conditions meet at k = 4 and one line results; Nz = 7 gives ten values on two lines, the
    // second starting with a blank.
    if (k % 5 == 4 || k == nz + 2) {
      kopf += zeile + "\r\n";
      zeile.clear();
    }
  }
  kopf += "yxmin=   3512000 yymin=  5398000.\r\n";
  kopf += "  ix  iy       YDX       YDY      H" + std::string(300, '-') + "\r\n";
  return kopf;
}

// A stored grid of nx by ny points (plus the halo), heights from hoehe(ix, iy).
std::string TopDatei(int nx, int ny, int nz, const std::function<std::string(int, int)>& hoehe) {
  return Topdatei{nx, ny, nz, -1, -1, Kopf(nx, ny, nz),
                  [&](int ix, int iy) { return Satz(ix, iy, "1000", "2500.5", hoehe(ix, iy)); }}
      .text();
}

// Input name, output name, collar rows K, smoothing passes. The defaults are the same as Echo's,
// so a run with Steuerdatei() logs Echo().
std::string Steuerdatei(const std::string& ausgabe = "glatt.top", int k = 10, int p = 10) {
  return "gelaende.top\r\n" + ausgabe + "\r\n" + std::to_string(k) + "\r\n" + std::to_string(p) +
         "\r\n";
}

std::string Echo(const std::string& ausgabe = "glatt.top", int k = 10, int p = 10) {
  return Protokollzeilen({" ORVANT-PC Input-Top-Datei             : gelaende.top",
                          " Gegl\xE4ttete ORVANT-PC Output-Top-Datei : " + ausgabe,
                          " Anzahl Kragenreihen                   :  " + std::to_string(k),
                          " Anzahl der Gl\xE4ttungsdurchl\xE4ufe        :  " + std::to_string(p)});
}

std::string Groesse(int nx, int ny, int nz) {
  return Protokollzeilen({" Nx,Ny,Nz aus ORVANT-Top-Datei:  " + std::to_string(nx) + " " +
                          std::to_string(ny) + " " + std::to_string(nz)});
}

// Twelve and a half and the two origin values from Kopf, each shown with nine significant digits.
const std::string kGelesen = Protokollzeilen({" ORVANT-PC input top file erfolgreich gelesen",
                                              " Drehwinkel  :  12.5000000",
                                              " yxmin, yymin:  3512000.00 5398000.00"});

// Runs the tool and checks that the inputs came through untouched.
class Topdatei : public testing::Test {
 protected:
  // May be called repeatedly in one test: both inputs are written anew, but the output of an
  // earlier run stays in the directory until the test removes it. The checks are EXPECT because
  // ASSERT macros cannot be used in a function that returns a value.
  Laufergebnis Starte(const std::string& top, const std::string& steuer = Steuerdatei(),
                      const std::string& eingabe = "") {
    wd.schreibe("gelaende.top", top);
    wd.schreibe("Kragenglaetter.inp", steuer);
    const Laufergebnis lauf = wd.starte(eingabe);
    EXPECT_EQ(wd.lies("gelaende.top"), top);
    EXPECT_EQ(wd.lies("Kragenglaetter.inp"), steuer);
    return lauf;
  }
  // The fixture is built anew for each test, so runs share this directory only within one test.
  Arbeitsverzeichnis wd;
};

// Stored 22 x 24 points, K = 10: the collar rows and columns hold 50, the core
// a ramp. The collar never reads the core, so it stays 50 exactly, the core
// stays as read, and the halo repeats the interior. Halo values that the
// smoothing never reads (everything but columns 0 and 23 of the band rows)
// hold 7 and vanish from the output.
std::string Hoehe(int ix, int iy) {
  // The internal index is the stored one less 1: ix = 2 ... 21 is the interior in x, ix = 1 and 22
  // become i = 0 and 21, and ix = 0 and 23 become i = -1 and 22, which hold 7 in every row.
  const int i = ix - 1, j = iy - 1;  // internal indices
  const bool halo = i < 1 || i > 20 || j < 1 || j > 22;
  // With 22 internal rows and K = 10 the bands are j = 1 ... 10 and 13 ... 22. Rows 11 and 12 lie
  // between them, so all their halo columns hold 7.
  const bool bandzeile = j >= 1 && j <= 22 && (j <= 10 || j >= 13);
  if (halo && !(bandzeile && (i == 0 || i == 21))) return "7.";
  return "50";
}

TEST_F(Topdatei, GanzerLaufSchreibtNeunZeilenUndDieGeglaetteteKopie) {
  // The record after the last grid point must not reach the output; the expected text below ends
  // with the grid.
  const std::string top = TopDatei(22, 24, 2, Hoehe) + "Satz nach dem Gitter\r\n";
  const Laufergebnis lauf = Starte(top);

  EXPECT_EQ(lauf.status, 0);
  EXPECT_EQ(lauf.ausgabe, "");
  EXPECT_EQ(lauf.fehler, "");
  // Nine lines in this order: four of echo, one of sizes, three on what was read, one of success.
  EXPECT_EQ(wd.lies("Kragenglaetter.log"),
            Echo() + Groesse(22, 24, 2) + kGelesen + Protokollzeilen({kErfolg}));

  // Only the blanks at the end of the second record disappear. The empty record and the 300 dashes
  // come through whole.
  std::string erwartet = "Nz 2 Ny 24 Nx 22\r\nKopf zwei mit Endblanks\r\nDrehwinkel 12.5\r\n\r\n"
                         "yzz 0 10 20 30 40\r\nyxmin=   3512000 yymin=  5398000.\r\n"
                         "  ix  iy       YDX       YDY      H" + std::string(300, '-') + "\r\n";
  // ix runs fastest, and the halo belongs to the file: 26 rows of 24 points, 624 records.
  for (int iy = 0; iy <= 25; ++iy)
    for (int ix = 0; ix <= 23; ++ix) {
      char text[64];
      // YDY was read as 2500.5 and is written without decimals; the tie goes to the even 2500. The
      // rest of the record follows the height as it was read.
      std::snprintf(text, sizeof text, "%4d%4d     1000.     2500.   50.00 3  0.06\r\n", ix, iy);
      erwartet += text;
    }
  EXPECT_EQ(wd.lies("glatt.top"), erwartet);
}

TEST_F(Topdatei, KernBleibtUndHaloWiederholtDasInnere) {
  // Stored 32 x 30, K = 10: core i = 11 ... 20, j = 11 ... 18 holds a ramp.
  auto hoehe = [](int ix, int iy) {
    const int i = ix - 1, j = iy - 1;
    // The height names its own point, i before the decimal point and j after it, so a smoothed,
    // shifted or transposed core value shows up in the output. Both bounds of j have two digits,
    // which fills the two decimals exactly.
    if (i >= 11 && i <= 20 && j >= 11 && j <= 18) return std::to_string(100 + i) + "." + std::to_string(j);
    return std::string("50");
  };
  const Laufergebnis lauf = Starte(TopDatei(32, 30, 2, hoehe));
  ASSERT_EQ(lauf.status, 0);
  const std::string aus = wd.lies("glatt.top");
  // Core point i = 12, j = 12 is stored at ix = 13, iy = 13.
  EXPECT_NE(aus.find("  13  13     1000.     2500.  112.12 3  0.06\r\n"), std::string::npos);
  // The last core point, i = 20 and j = 18, where a core taken one row or column too small would
  // show.
  EXPECT_NE(aus.find("  21  19     1000.     2500.  120.18 3  0.06\r\n"), std::string::npos);
  // The two opposite corners of the halo.
  EXPECT_NE(aus.find("   0   0     1000.     2500.   50.00 3  0.06\r\n"), std::string::npos);
  EXPECT_NE(aus.find("  33  31     1000.     2500.   50.00 3  0.06\r\n"), std::string::npos);
}

TEST_F(Topdatei, KragenpruefungGegenDieGespeichertenGroessen) {
  struct Fall { int nx, ny; bool angenommen; };
  // 22 stored points leave 20 internal ones, which two collars of 10 fill exactly. 21 leave 19,
  // too few, and either direction alone is enough to refuse. Hoehe's limits do not fit the larger
  // grids, but only the log and the existence of the output are checked here.
  for (const Fall fall : {Fall{22, 22, true}, Fall{21, 40, false}, Fall{40, 21, false}}) {
    const Laufergebnis lauf = Starte(TopDatei(fall.nx, fall.ny, 2, Hoehe));
    // A refused collar also ends with status 0; the log alone tells the difference.
    EXPECT_EQ(lauf.status, 0);
    // After a refusal the log has neither the sizes nor the lines about the file read, just the
    // echo and the error.
    const std::string ende = fall.angenommen ? Groesse(fall.nx, fall.ny, 2) + kGelesen +
                                                   Protokollzeilen({kErfolg})
                                             : Protokollzeilen({kZuGross});
    EXPECT_EQ(wd.lies("Kragenglaetter.log"), Echo() + ende) << fall.nx << " " << fall.ny;
    EXPECT_EQ(wd.gibt("glatt.top"), fall.angenommen);
    // The next case must not find this case's output. Removing a file that does not exist is no
    // error.
    std::filesystem::remove(wd.pfad() / "glatt.top");
  }
}

TEST_F(Topdatei, FehlerInDenGitterpunktenEndenMitDiagnose) {
  // The status tells the kind of failure: 4 for a bad character, 8 for a value outside the float
  // range, 12 for the end of the file.
  struct Fall { const char* name; std::string top; int status; const char* zeigt; };
  const std::string gut = TopDatei(22, 22, 2, Hoehe);
  std::string buchstabe = gut, zuGross = gut;
  // The search starts at the record ix = 10, iy = 7 and skips the two blanks before its height, so
  // stelle is the first digit of "50".
  const std::size_t stelle = gut.find("  50", gut.find("\r\n  10   7 ")) + 2;
  buchstabe.replace(stelle, 2, "5x");
  // Four characters replace "  50", so the record keeps its length and columns and only the value
  // is out of range.
  zuGross.replace(stelle - 2, 4, "1e40");
  // Cuts off the whole last row, iy = 23, and leaves one empty record in its place before the file
  // ends.
  const std::string kurz = gut.substr(0, gut.rfind("   0  23 ")) + "\r\n";
  for (const Fall& fall : {Fall{"Buchstabe", buchstabe, 4, "'x'"}, Fall{"1e40", zuGross, 8, "1e40"},
                           Fall{"Kurz", kurz, 12, "end of file"}}) {
    std::filesystem::remove(wd.pfad() / "glatt.top");
    const Laufergebnis lauf = Starte(fall.top);
    EXPECT_EQ(lauf.status, fall.status) << fall.name;
    // The sizes are logged before the grid is read, the success of reading only after it, so the
    // log stops between the two.
    EXPECT_EQ(wd.lies("Kragenglaetter.log"), Echo() + Groesse(22, 22, 2)) << fall.name;
    EXPECT_FALSE(wd.gibt("glatt.top")) << fall.name;
    EXPECT_NE(lauf.fehler.find(fall.zeigt), std::string::npos) << lauf.fehler;
    EXPECT_NE(lauf.fehler.find("gelaende.top"), std::string::npos) << lauf.fehler;
  }
}

TEST_F(Topdatei, BuchstabeZeigtSatzUndMarke) {
  std::string top = TopDatei(22, 22, 2, Hoehe);
  const std::string satz = Satz(9, 7, "1000", "2500.5", "50");
  const std::size_t stelle = top.find(satz);
  // Without this stop a failed search would go on to change the header, since npos + 34 wraps
  // round to 33.
  ASSERT_NE(stelle, std::string::npos);
  top[stelle + 34] = 'x';
  const Laufergebnis lauf = Starte(top);
  EXPECT_EQ(lauf.status, 4);
  std::string gezeigt = satz.substr(0, satz.size() - 2);
  gezeigt[34] = 'x';
  // Seven header records, then seven full rows of 24 points (iy = 0 ... 6) and nine points of row
  // 7 come first: 7 + 168 + 9 = 184.
  EXPECT_NE(lauf.fehler.find("record 185"), std::string::npos) << lauf.fehler;
  // Positions count from 1, the string index 34 from 0.
  EXPECT_NE(lauf.fehler.find("position 35"), std::string::npos) << lauf.fehler;
  // The record is shown without its line end, and 34 blanks put the mark under the bad character.
  EXPECT_NE(lauf.fehler.find('\n' + gezeigt + '\n' + std::string(34, ' ') + "?\n"),
            std::string::npos) << lauf.fehler;
}

TEST_F(Topdatei, KurzeUndLangeGitterpunktsaetze) {
  std::string top = TopDatei(22, 22, 2, Hoehe);
  const std::string satz = Satz(5, 3, "1000", "2500.5", "50");
  // Values separated by single blanks, with nothing after the height. The output puts them back
  // into the fixed columns and ends the record right after the height.
  top.replace(top.find(satz), satz.size(), "5 3 1000 2500.5 50\r\n");
  const std::string lang = Satz(6, 3, "1000", "2500.5", "50");
  // Text after the height has no fixed length: all 300 characters must come out again.
  top.replace(top.find(lang), lang.size(), Satz(6, 3, "1000", "2500.5", "50", std::string(" ").append(300, 'z')));
  ASSERT_EQ(Starte(top).status, 0);
  const std::string aus = wd.lies("glatt.top");
  EXPECT_NE(aus.find("\n   5   3     1000.     2500.   50.00\r\n"), std::string::npos);
  EXPECT_NE(aus.find("\n   6   3     1000.     2500.   50.00 " + std::string(300, 'z') + "\r\n"),
            std::string::npos);
}

TEST_F(Topdatei, AusgabeInFehlendemOrdner) {
  const Laufergebnis lauf = Starte(TopDatei(22, 22, 2, Hoehe), Steuerdatei("fehlt/glatt.top"));
  // An output that cannot be written is reported in the log only; status and standard error are
  // those of a good run.
  EXPECT_EQ(lauf.status, 0);
  EXPECT_EQ(lauf.fehler, "");
  EXPECT_EQ(wd.lies("Kragenglaetter.log"),
            Echo("fehlt/glatt.top") + Groesse(22, 22, 2) + kGelesen +
                Protokollzeilen({"FEHLER: Gegl\xE4ttete ORVANT-PC-Top-Datei kann nicht geschrieben werden"}));
}

TEST_F(Topdatei, VorhandeneAusgabeWirdErstZumSchlussErsetzt) {
  wd.schreibe("glatt.top", "alte Ausgabe\r\n");
  ASSERT_EQ(Starte(TopDatei(22, 22, 2, Hoehe)).status, 0);
  // The last grid record, so the new output is complete.
  EXPECT_NE(wd.lies("glatt.top").find("\r\n  23  23     1000."), std::string::npos);
  std::set<std::string> namen;
  for (const auto& eintrag : std::filesystem::directory_iterator(wd.pfad()))
    namen.insert(eintrag.path().filename().string());
  // The full listing shows that no temporary file is left behind.
  EXPECT_EQ(namen, (std::set<std::string>{"Kragenglaetter.inp", "Kragenglaetter.log", "gelaende.top",
                                          "glatt.top"}));
}

TEST_F(Topdatei, AusgabeUeberSymbolischeVerknuepfungErsetztIhrZiel) {
  std::filesystem::create_directory(wd.pfad() / "ziel");
  wd.schreibe("ziel/echt.top", "alte Ausgabe\r\n");
  // The relative target is resolved from the folder that holds the link, so it names the file
  // written above.
  std::filesystem::create_symlink("ziel/echt.top", wd.pfad() / "glatt.top");
  ASSERT_EQ(Starte(TopDatei(22, 22, 2, Hoehe)).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(wd.pfad() / "glatt.top"));
  EXPECT_NE(wd.lies("ziel/echt.top").find("\r\n  23  23     1000."), std::string::npos);
  // The default-made iterator is the end. A single entry means that nothing was left beside the
  // link's target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wd.pfad() / "ziel"), {}), 1);
}

// Windows: a reserved device name, in any spelling, is the device in every
// folder, written in place as other devices are; no temporary file beside
// it, no file of that name. Under Wine without a console the console names
// cannot be opened, which the run logs as an output it cannot write.
TEST_F(Topdatei, WindowsGeraetenamenSindGeraete) {
  if (!UnterWine()) GTEST_SKIP() << "Windows device names";
  for (const char* name : {"CON", "con.top", "Con .txt. ", "CONIN$", "conout$", "PRN", "LPT1", "NUL", "aux.top",
                           "COM1"}) {
    SCOPED_TRACE(name);
    const Laufergebnis lauf = Starte(TopDatei(22, 22, 2, Hoehe), Steuerdatei(name));
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.fehler, "");
    const std::string log = wd.lies("Kragenglaetter.log");
    // Either ending passes, since whether a device can be opened depends on the machine.
    EXPECT_TRUE(log.ends_with(Protokollzeilen({kErfolg})) ||
                log.ends_with(Protokollzeilen({"FEHLER: Gegl\xE4ttete ORVANT-PC-Top-Datei kann nicht geschrieben werden"})))
        << log;
    EXPECT_EQ(Auflistung(wd.pfad()), (std::set<std::string>{"Kragenglaetter.inp", "Kragenglaetter.log", "gelaende.top"}));
  }
}

TEST_F(Topdatei, LeererAusgabenameWirdErfragt) {
  const Laufergebnis lauf = Starte(TopDatei(22, 22, 2, Hoehe), Steuerdatei(""), "gelaende_glatt.top\n");
  EXPECT_EQ(lauf.status, 0);
  EXPECT_EQ(lauf.ausgabe, "Please enter file name\n UNIT 11:");
  // The echo keeps the empty name from the control file; the name typed later does not appear in
  // the log.
  EXPECT_EQ(wd.lies("Kragenglaetter.log"),
            Echo("") + Groesse(22, 22, 2) + kGelesen + Protokollzeilen({kErfolg}));
  EXPECT_TRUE(wd.gibt("gelaende_glatt.top"));
}

TEST_F(Topdatei, ErfragterNameDerEingabeWirdAbgelehnt) {
  const Laufergebnis lauf =
      Starte(TopDatei(22, 22, 2, Hoehe), Steuerdatei(""), "gelaende.top\n   \nneu.top\n");
  EXPECT_EQ(lauf.status, 0);
  EXPECT_EQ(lauf.ausgabe, std::string("Please enter file name\n UNIT 11:") +
                              "Please enter file name\n UNIT 11:" + "Please enter file name\n UNIT 11:");
  EXPECT_TRUE(wd.gibt("neu.top"));
}

TEST_F(Topdatei, GeschlosseneEingabeBeiDerNamensabfrage) {
  const Laufergebnis lauf = Starte(TopDatei(22, 22, 2, Hoehe), Steuerdatei(""));
  EXPECT_EQ(lauf.status, 12);
  EXPECT_NE(lauf.fehler.find("standard input ended before a file name was given, file standard input"),
            std::string::npos)
      << lauf.fehler;
  // The question comes only after the topography file is read, so the log already has those lines
  // but no closing one.
  EXPECT_EQ(wd.lies("Kragenglaetter.log"), Echo("") + Groesse(22, 22, 2) + kGelesen);
}

TEST_F(Topdatei, SechsSchichtwerteJeSatzVerschiebenNichts) {
  // Nz = 7: ten level values, laid out six and four instead of five and five.
  const std::string normal = TopDatei(22, 22, 7, Hoehe);
  std::string anders = normal;
  const std::string fuenf = "yzz 0 10 20 30 40\r\n 50 60 70 80 90\r\n";
  ASSERT_NE(anders.find(fuenf), std::string::npos);
  // The second line now starts without a blank, so neither the count per line nor the leading
  // blank may matter.
  anders.replace(anders.find(fuenf), fuenf.size(), "yzz 0 10 20 30 40 50\r\n60 70 80 90\r\n");

  ASSERT_EQ(Starte(normal).status, 0);
  // Must be read before the second run, which writes to the same file.
  const std::string erwartet = wd.lies("glatt.top");
  ASSERT_EQ(Starte(anders).status, 0);
  const std::string aus = wd.lies("glatt.top");
  const std::string gitter = "\r\n   0   0 ";
  // Compared from the first grid record on, because the two headers are laid out differently.
  EXPECT_EQ(aus.substr(aus.find(gitter)), erwartet.substr(erwartet.find(gitter)));
  EXPECT_EQ(wd.lies("Kragenglaetter.log"), Echo() + Groesse(22, 22, 7) + kGelesen + Protokollzeilen({kErfolg}));
}

TEST_F(Topdatei, KopfMitLabelAufEigenemSatz) {
  std::string top = TopDatei(22, 22, 2, Hoehe);
  // 15 is the length of "Drehwinkel 12.5". The header grows by one record, and the grid must still
  // be found from its first point to its last.
  top.replace(top.find("Drehwinkel 12.5"), 15, "Drehwinkel\r\n12.5");
  ASSERT_EQ(Starte(top).status, 0);
  const std::string aus = wd.lies("glatt.top");
  EXPECT_NE(aus.find("Drehwinkel\r\n12.5\r\n"), std::string::npos);
  EXPECT_NE(aus.find("\r\n   0   0     1000."), std::string::npos);
  EXPECT_NE(aus.find("\r\n  23  23     1000.     2500.   50.00 3  0.06\r\n"), std::string::npos);
}

// However many threads read and write the grid records, the log and the
// output are the same bytes.
TEST(TopdateiBeispiel, JedeThreadzahlGibtDieselbenBytes) {
  const auto beispiel = std::filesystem::path(KRAGEN_SOURCE_DIR) / "examples" / "gelaende";
  std::string protokoll, ausgabe;
  for (const char* threads : {"--threads 1", "--threads 2", "--threads 5", ""}) {
    Arbeitsverzeichnis wd;
    for (const char* name : {"Kragenglaetter.inp", "gelaende.top"})
      std::filesystem::copy_file(beispiel / name, wd.pfad() / name);
    ASSERT_EQ(wd.starte("", true, Pruefling(), threads).status, 0) << threads;
    // The first run sets the reference for the others. Its log must contain the success line, so
    // it is not empty and this branch is taken only once.
    if (protokoll.empty()) {
      protokoll = wd.lies("Kragenglaetter.log");
      ausgabe = wd.lies("gelaende_glatt.top");
      ASSERT_NE(protokoll.find(kErfolg), std::string::npos);
    }
    EXPECT_EQ(wd.lies("Kragenglaetter.log"), protokoll) << threads;
    EXPECT_EQ(wd.lies("gelaende_glatt.top"), ausgabe) << threads;
  }
}

// A grid of some megabytes, in blocks enough for every thread, stretched as
// model grids are (YDX and YDY change from record to record), with a few
// records in free form and a non-finite height in the collar and in the
// core: the same bytes on every number of threads, more than the machine
// has included.
TEST(TopdateiGross, JedeThreadzahlGibtDieselbenBytes) {
  const int nx = 420, ny = 300;
  // The leading :: is needed: inside this namespace the plain name now means the test fixture
  // above.
  const std::string top = ::Topdatei{nx, ny, 2, -1, -1, {}, [](int ix, int iy) {
                                     // About one record in a thousand, the very first among them
                                     // (0, 0). Commas separate the values, and nothing follows the
                                     // height.
                                     if ((ix * 7 + iy * 13) % 997 == 0)
                                       return std::to_string(ix) + "," + std::to_string(iy) + ",1000.,2500.," +
                                              std::to_string(100 + ix % 50) + ".25\r\n";
                                     // Neither of these two points meets the free-form condition
                                     // above: 5 * 7 + 7 * 13 = 126, and 3350 % 997 = 359.
                                     const std::string h = ix == 5 && iy == 7       ? "nan"
                                                           : ix == 200 && iy == 150 ? "-inf"
                                                                                    : std::to_string(300 + (ix * 37 + iy * 11) % 400) + ".5";
                                     // The strings behind the c_str() pointers live until the end
                                     // of the full expression, so they outlast the call.
                                     return Satz(ix, iy, std::to_string(1000 + ix % 9).c_str(),
                                                 std::to_string(2500 + iy % 7).c_str(), h, "  3  0.06    0.90");
                                   }}.text();
  std::string protokoll, ausgabe;
  for (const char* threads : {"--threads 1", "--threads 2", "--threads 3", "--threads 16", "--threads 64", ""}) {
    Arbeitsverzeichnis wd;
    wd.schreibe("gelaende.top", top);
    wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n12\r\n");
    ASSERT_EQ(wd.starte("", true, Pruefling(), threads).status, 0) << threads;
    if (protokoll.empty()) {
      protokoll = wd.lies("Kragenglaetter.log");
      ausgabe = wd.lies("glatt.top");
      ASSERT_NE(protokoll.find(kErfolg), std::string::npos);
      // Makes sure the case stays large: 422 * 302 = 127444 records of mostly 55 bytes give about
      // 7.0 million bytes, above the limit of 6291456.
      ASSERT_GT(ausgabe.size(), std::size_t{6} << 20);
    }
    EXPECT_EQ(wd.lies("Kragenglaetter.log"), protokoll) << threads;
    EXPECT_EQ(wd.lies("glatt.top"), ausgabe) << threads;
  }
}

// The binary under test (the Windows build, say) writes the same log and
// output bytes for the example as the binary built here.
TEST(TopdateiBeispiel, GleicheBytesWieDasHiesigeProgramm) {
  // With the same program on both sides the comparison would prove nothing.
  if (Pruefling() == kHiesigesProgramm) GTEST_SKIP() << "no other binary in KRAGEN_TEST_BINARY";
  const auto beispiel = std::filesystem::path(KRAGEN_SOURCE_DIR) / "examples" / "gelaende";
  Arbeitsverzeichnis hier, dort;
  for (const Arbeitsverzeichnis* wd : {&hier, &dort})
    for (const char* name : {"Kragenglaetter.inp", "gelaende.top"})
      std::filesystem::copy_file(beispiel / name, wd->pfad() / name);

  ASSERT_EQ(hier.starte("", true, kHiesigesProgramm).status, 0);
  ASSERT_EQ(dort.starte().status, 0);
  // Checked for one side only; the byte comparison below carries it over to the other.
  ASSERT_NE(hier.lies("Kragenglaetter.log").find(kErfolg), std::string::npos);
  for (const char* name : {"Kragenglaetter.log", "gelaende_glatt.top"}) {
    const std::string a = hier.lies(name), b = dort.lies(name);
    // The form with both ends stops at the shorter text, so if one file is the beginning of the
    // other, the reported byte is the shorter one's length.
    const auto abweichung = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    // EXPECT_EQ would print both files in full on a difference.
    EXPECT_TRUE(a == b) << name << " differs from byte " << abweichung.first - a.begin();
  }
}

}  // namespace
