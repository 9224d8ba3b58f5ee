// Grid records that cannot stand for their point end the run before anything
// is written, with a diagnostic naming the record; whole records and whole
// names come through. End to end, one damaged file per row.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "testlauf.h"

namespace {

constexpr int kKopfzeilen = 7;  // Nz = 2: one level record

// h is text, so that a case can put something there that is no number, such as 1* or a slash. rest
// begins in column 37, with the blank that has to separate it from the height.
std::string Satz(int ix, int iy, const char* h = "50.00", const std::string& rest = " 3  0.06") {
  return FesterPunkt(ix, iy, "1000.", "2500.", h, rest);
}

// YDX and YDY written as whole numbers without a point, as some programs do.
std::string OhnePunkt(std::string top) {
  // Both strings are 20 characters long, so the columns after them stay where they are. The search
  // may resume at the same place, because the replaced text no longer matches.
  for (std::size_t stelle = 0; (stelle = top.find("     1000.     2500.", stelle)) != std::string::npos;)
    top.replace(stelle, 20, "      1000      2500");
  return top;
}

// A stored grid of nx by ny points as the tool writes it, numbered from the
// origin; bearbeite may replace any record (return it unchanged otherwise).
std::string Datei(int nx, int ny, const std::function<std::string(int, int, std::string)>& bearbeite,
                  int groesseNx = -1, int groesseNy = -1, int ursprung = 0) {
  // bearbeite gets the indices counted from 0, whatever ursprung is; only the text of the record
  // is shifted. With ursprung 990, point (0, 10) reads 990 and 1000, the first y index with four
  // digits. A groesse of -1 leaves the stated size in agreement with the grid.
  const Topdatei top{nx, ny, 2, groesseNx, groesseNy, {},
                     [&](int ix, int iy) { return bearbeite(ix, iy, Satz(ix + ursprung, iy + ursprung)); }};
  return top.text();
}

// The grid record of point (x, y) replaced by ersatz.
std::function<std::string(int, int, std::string)> Ersetze(int x, int y, std::string ersatz) {
  // Captured by copy, since the function returned outlives these arguments. ersatz may hold more
  // than one record: a blank line followed by the intact record shifts everything behind it by
  // one.
  return [=](int ix, int iy, std::string satz) { return ix == x && iy == y ? ersatz : satz; };
}

std::string Unveraendert(int, int, std::string satz) { return satz; }

// The number of the grid record of point (x, y) in a grid nx + 2 points wide.
std::int64_t Satznummer(int nx, int x, int y) { return kKopfzeilen + std::int64_t{y} * (nx + 2) + x + 1; }

struct Schadensfall {
  // Becomes part of the test's name, so it must be unique and consist of letters and digits.
  const char* name;
  std::string top;
  std::int64_t satz;     // the record the diagnostic names
  const char* befund;    // part of what it says
};

// GoogleTest prints the parameter of a failing case through this; the name is enough, the whole
// grid file would bury the message.
void PrintTo(const Schadensfall& fall, std::ostream* os) { *os << fall.name; }

class Gitterpruefung : public testing::TestWithParam<Schadensfall> {};

TEST_P(Gitterpruefung, EndetVorDemSchreibenMitDemSatz) {
  const Schadensfall& fall = GetParam();
  Arbeitsverzeichnis wd;
  // Input name, output name, collar width and number of passes. With the output named here, the
  // run has no need to prompt for it.
  const std::string steuer = "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n";
  wd.schreibe("gelaende.top", fall.top);
  wd.schreibe("Kragenglaetter.inp", steuer);
  wd.schreibe("glatt.top", "alte Ausgabe\r\n");

  const Laufergebnis lauf = wd.starte();

  EXPECT_EQ(lauf.status, 8) << lauf.fehler;
  EXPECT_NE(lauf.fehler.find("error (190)"), std::string::npos) << lauf.fehler;
  // The line break after the number belongs to the search: without it, record 33 would also be
  // found in record 331.
  EXPECT_NE(lauf.fehler.find(", record " + std::to_string(fall.satz) + "\n"), std::string::npos)
      << lauf.fehler;
  EXPECT_NE(lauf.fehler.find(fall.befund), std::string::npos) << lauf.fehler;
  EXPECT_EQ(wd.lies("gelaende.top"), fall.top);
  EXPECT_EQ(wd.lies("Kragenglaetter.inp"), steuer);
  EXPECT_EQ(wd.lies("glatt.top"), "alte Ausgabe\r\n");
  // The damage must be noticed while reading, so the log may not yet report the input as read.
  EXPECT_EQ(wd.lies("Kragenglaetter.log").find("erfolgreich gelesen"), std::string::npos);
}

// The record must be in the file exactly as Satz writes it, numbered from 0; otherwise find
// returns npos and erase throws.
std::string OhneSatz(int x, int y, std::string top) {
  const std::string satz = Satz(x, y);
  return top.erase(top.find(satz), satz.size());
}

// The copy goes directly before its original, so every later record moves down by one. Doubling
// (5, 3) puts the second copy where (6, 3) belongs: 7 + 3 * 26 + 6 + 1 = record 92. With (7, 9)
// removed as well, the number of records is right again, and only the indices give the damage
// away.
std::string Doppelt(int x, int y, std::string top) {
  const std::string satz = Satz(x, y);
  return top.insert(top.find(satz), satz);
}

// A size stated too small shows at the first record beyond it: 23 instead of 24 columns means x
// runs from 0 to 24, so x index 25 in record 33 stands where the next row should begin. In the
// list-written record of WerteNachSpalte36 the height ends in column 19, which makes the 6 in
// column 21 a further value. In RestAbSpalte37OhneTrenner, 22 characters and 14 blanks fill the
// prefix exactly, so the 3 stands in column 37 with no blank of its own.
INSTANTIATE_TEST_SUITE_P(
    Schaeden, Gitterpruefung,
    testing::Values(
        Schadensfall{"YIndex1000InDenXIndex", OhnePunkt(Datei(22, 24, Unveraendert, -1, -1, 990)),
                     Satznummer(22, 0, 10), "a four-digit y index has run into the x index"},
        Schadensfall{"GroesseZuKleinInX", Datei(24, 26, Unveraendert, 23), Satznummer(24, 25, 0),
                     "x index 25 and y index 0, where x index 0 and y index 1 are expected"},
        Schadensfall{"GroesseZuKleinInY", Datei(24, 26, Unveraendert, 24, 25), Satznummer(24, 0, 27),
                     "a further row with y index 27 after the last grid point"},
        Schadensfall{"DoppeltUndFehlend", OhneSatz(7, 9, Doppelt(5, 3, Datei(24, 26, Unveraendert))),
                     Satznummer(24, 6, 3),
                     "x index 5 and y index 3, where x index 6 and y index 3 are expected"},
        Schadensfall{"LeererGittersatz", Datei(24, 26, Ersetze(4, 2, "   \r\n" + Satz(4, 2))),
                     Satznummer(24, 4, 2), "a blank record"},
        Schadensfall{"LeerVorDemErstenGittersatz", Datei(24, 26, Ersetze(0, 0, "\r\n" + Satz(0, 0))),
                     Satznummer(24, 0, 0), "a blank record"},
        Schadensfall{"ListeLaeuftWeiter", Datei(24, 26, Ersetze(4, 2, "   4   2     1000.     2500.\r\n")),
                     Satznummer(24, 4, 2), "a record that ends after 4 of its values"},
        Schadensfall{"LeereHoehe", Datei(24, 26, Ersetze(4, 2, Satz(4, 2, "1*"))), Satznummer(24, 4, 2),
                     "no value for the height"},
        Schadensfall{"SchraegstrichVorDerHoehe", Datei(24, 26, Ersetze(4, 2, Satz(4, 2, "/"))),
                     Satznummer(24, 4, 2), "a slash before the height"},
        Schadensfall{"WerteNachSpalte36",
                     Datei(24, 26, Ersetze(17, 6, "17 6 100 100 705.20 6 0.12 0.160 0.960 2.40 9.00\r\n")),
                     Satznummer(24, 17, 6), "a further value in column 21"},
        Schadensfall{"HoeheUeberSpalte36", Datei(24, 26, Ersetze(4, 2, Satz(4, 2, " 705.209"))),
                     Satznummer(24, 4, 2), "the height running on past column 36"},
        Schadensfall{"RestAbSpalte37OhneTrenner",
                     Datei(24, 26, Ersetze(4, 2, "4 2 1000. 2500. 699.71" + std::string(14, ' ') + "3  0.06\r\n")),
                     Satznummer(24, 4, 2), "the rest of the record starting in column 37"},
        Schadensfall{"Dezimalkomma", Datei(24, 26, Ersetze(4, 2, Satz(4, 2, "699,71"))),
                     Satznummer(24, 4, 2), "a further value in column 35 (a decimal comma in the height?)"}),
    [](const testing::TestParamInfo<Schadensfall>& info) { return info.param.name; });

TEST(Gitterpruefung, DieMarkeStehtUnterDerStelle) {
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", Datei(24, 26, Ersetze(4, 2, Satz(4, 2, "699,71"))));
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n");
  const Laufergebnis lauf = wd.starte();
  const std::string satz = "   4   2     1000.     2500.  699,71 3  0.06";
  // The comma ends the height at 699, and the 7 behind it stands in column 35; 34 blanks put the
  // mark below that digit.
  EXPECT_NE(lauf.fehler.find("position 35 in the record:\n" + satz + "\n" + std::string(34, ' ') + "?\n"),
            std::string::npos) << lauf.fehler;
  EXPECT_NE(lauf.fehler.find("grid record of point (4, 2)"), std::string::npos) << lauf.fehler;
}

TEST(Gitterpruefung, EinsBasierteDateiWirdAngenommenUndAbNullGeschrieben) {
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", Datei(24, 26, Unveraendert, -1, -1, 1));
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n");
  const Laufergebnis lauf = wd.starte();
  ASSERT_EQ(lauf.status, 0) << lauf.fehler;
  // All heights are 50.00, so smoothing changes none of them, and the output must equal the same
  // grid numbered from 0.
  EXPECT_EQ(wd.lies("glatt.top"), Datei(24, 26, Unveraendert));
}

// What the prefix cannot hold is refused before the output is touched: a y
// index of four digits (here read from a file that keeps its indices apart)
// and a smoothed height too wide for its seven columns.
TEST(Gitterpruefung, WasDasLayoutNichtFasstWirdAbgelehnt) {
  struct Fall {
    const char* name;
    std::string top;
    const char* befund;
    std::string datei;  // the input file and the record named
  };
  // Two border points are added per direction: 998 rows number 0 to 999, 999 rows would reach
  // 1000, and 9999 columns would reach 10000, five digits in a field of four. The height 12345.6
  // takes eight characters with its two decimals; its point lies inside the collar of 10, where
  // smoothing does not lower it.
  const Fall faelle[] = {
      {"999 Zeilen", EinfachesGitter(22, 999), "at most 9998 stored columns and 998 stored rows",
       "gelaende.top, record 1\n"},
      {"9999 Spalten", EinfachesGitter(9999, 22), "a grid of 9999 by 22 stored points", "gelaende.top, record 1\n"},
      {"Hoehe 12345", Datei(24, 26, Ersetze(12, 13, Satz(12, 13, "12345.6"))),
       "the smoothed height does not fit its columns",
       "gelaende.top, record " + std::to_string(Satznummer(24, 12, 13)) + "\n"},
  };
  for (const Fall& fall : faelle) {
    Arbeitsverzeichnis wd;
    wd.schreibe("gelaende.top", fall.top);
    wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n");
    wd.schreibe("glatt.top", "alte Ausgabe\r\n");
    const Laufergebnis lauf = wd.starte();
    EXPECT_EQ(lauf.status, 8) << fall.name << "\n" << lauf.fehler;
    EXPECT_NE(lauf.fehler.find(fall.befund), std::string::npos) << lauf.fehler;
    EXPECT_NE(lauf.fehler.find(fall.datei), std::string::npos) << lauf.fehler;
    EXPECT_EQ(wd.lies("glatt.top"), "alte Ausgabe\r\n") << fall.name;
    // Input, control file, previous output and log: a refused run leaves no partly written file
    // beside them.
    EXPECT_EQ(Auflistung(wd.pfad()).size(), 4u) << fall.name;
  }
}

TEST(Gitterpruefung, LangeSaetzeUndNamenBleibenGanz) {
  Arbeitsverzeichnis wd;
  const std::string kopfsatz(400, 'k');
  // 364 characters after the 36 of the prefix make a record of 400, as long as the header line.
  // The leading blank keeps the rest apart from the height.
  const std::string rest = std::string(" ").append(363, 'r');
  std::string top = Datei(24, 26, Ersetze(4, 2, Satz(4, 2, "50.00", rest)));
  top.replace(top.find("zwei"), 4, kopfsatz);
  // Together with the slash this is a path of 300 characters. It is split because common file
  // systems allow at most 255 bytes for a single name.
  const std::string ordner(150, 'o'), name(149, 'n');
  std::filesystem::create_directory(wd.pfad() / ordner);
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\n" + ordner + "/" + name + "\r\n10\r\n10\r\n");

  const Laufergebnis lauf = wd.starte();
  ASSERT_EQ(lauf.status, 0) << lauf.fehler;
  const std::string aus = wd.lies(ordner + "/" + name);
  // The heights are all equal here too, so any difference would come from a record cut short or
  // altered on its way through.
  EXPECT_EQ(aus, top);
  EXPECT_NE(aus.find("\r\n" + kopfsatz + "\r\n"), std::string::npos);
  EXPECT_NE(wd.lies("Kragenglaetter.log").find(ordner + "/" + name + "\r\n"), std::string::npos);
}

}  // namespace
