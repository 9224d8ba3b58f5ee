#include "run/laufende.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "records/anzeige.h"
#include "records/leseliste.h"
#include "records/satzdatei.h"
#include "temp_datei.h"

namespace {

// Text behind the last line feed is not returned but fails the expectation below: "a\nb" gives
// {"a"} and a failure, as anfang is 2 and the size 3. Empty text gives no lines and passes.
std::vector<std::string> Zeilen(const std::string& text) {
  std::vector<std::string> zeilen;
  std::size_t anfang = 0;
  for (std::size_t lf; (lf = text.find('\n', anfang)) != std::string::npos; anfang = lf + 1)
    zeilen.push_back(text.substr(anfang, lf - anfang));
  EXPECT_EQ(anfang, text.size()) << "last line without line end";
  return zeilen;
}

// Neither order nor overlap of the parts is checked. A missing part is reported with the whole
// text, and the search goes on with the next one.
void ErwarteTeile(const std::string& text, std::initializer_list<std::string> teile) {
  for (const auto& teil : teile)
    EXPECT_NE(text.find(teil), std::string::npos) << '"' << teil << "\" in:\n" << text;
}

TEST(Laufende, StufeJederArt) {
  const std::pair<Fehlerart, int> faelle[] = {
      {Fehlerart::ZeichenInZahl, 4},  {Fehlerart::TextStattZahl, 4},
      {Fehlerart::Wiederholungsfaktor, 8}, {Fehlerart::GanzzahlBereich, 8},
      {Fehlerart::RealBereich, 8},    {Fehlerart::Dateiende, 12},
      {Fehlerart::Dateioperation, 12}, {Fehlerart::Speicher, 16},
  };
  for (const auto& [art, stufe] : faelle) EXPECT_EQ(Stufe(art), stufe) << static_cast<int>(art);
}

// A file of the run is closed when it goes out of scope, with what was
// written in it and no word; closing it at the normal stop reports a failure.
TEST(Laufende, NormalesEndeSchliesstJedeDateiStill) {
  TempDatei ein("satz\n"), aus(std::string(3000, 'x'));
  const Laufausgang ausgang = Fange([&] {
    Eingabedatei eingabe;
    Ausgabedatei ausgabe;
    ASSERT_TRUE(eingabe.oeffne(ein.pfad()));
    ASSERT_TRUE(ausgabe.oeffne(aus.pfad()));
    ausgabe.schreibeSatz("letzte Zeile");
  });
  EXPECT_EQ(ausgang.status, -1);
  EXPECT_EQ(ausgang.fehler, "");
  EXPECT_EQ(aus.inhalt(), "letzte Zeile\r\n");
}

TEST(Laufende, ScheiterndesSchliessenBeimNormalenEndeIstEinDateifehler) {
  TempDatei spaeter;
  Ausgabedatei voll, danach;
  ASSERT_TRUE(voll.oeffne("/dev/full"));
  ASSERT_TRUE(danach.oeffne(spaeter.pfad()));
  voll.schreibeSatz("geht verloren");
  danach.schreibeSatz("bleibt");

  const Laufausgang ausgang = Fange([&] { voll.schliesse(); });
  EXPECT_EQ(ausgang.status, 12);
  ErwarteTeile(ausgang.fehler, {"close", "/dev/full", std::strerror(ENOSPC)});
  danach.schliesse();
  EXPECT_FALSE(danach.offen());
  EXPECT_EQ(spaeter.inhalt(), "bleibt\r\n");
}

// The place is not among the expected parts: the loop takes it from the fault itself and looks for
// it in the second line.
struct Diagnosefall {
  Laufzeitfehler fehler;
  int status;
  std::vector<std::string> erste_zeile;  // parts the message line must show
};

// Sets what the kinds tied to a file have in common. Value, operation and error number are left to
// the caller, as they depend on the kind.
Laufzeitfehler Fehler(Fehlerart art) {
  Laufzeitfehler f{art};
  f.datei = "gelaende.top";
  f.satznummer = 7;
  f.ort = "LeseTopDatei, grid records";
  return f;
}

TEST(Laufende, DiagnoseZeigtWasJedeArtBraucht) {
  std::vector<Diagnosefall> faelle;
  {
    auto f = Fehler(Fehlerart::TextStattZahl);
    f.wert = "'12'";
    faelle.push_back({f, 4, {"gelaende.top"}});
  }
  {
    auto f = Fehler(Fehlerart::Wiederholungsfaktor);
    f.wert = "0*7";
    faelle.push_back({f, 8, {"gelaende.top"}});
  }
  {
    auto f = Fehler(Fehlerart::GanzzahlBereich);
    f.wert = "99999999999";
    faelle.push_back({f, 8, {"99999999999", "gelaende.top"}});
  }
  {
    auto f = Fehler(Fehlerart::RealBereich);
    f.wert = "1e40";
    faelle.push_back({f, 8, {"1e40", "gelaende.top"}});
  }
  faelle.push_back({Fehler(Fehlerart::Dateiende), 12, {"end of file", "gelaende.top"}});
  {
    auto f = Fehler(Fehlerart::Dateioperation);
    f.operation = "write";
    f.fehlernummer = ENOSPC;
    faelle.push_back({f, 12, {std::strerror(ENOSPC), "write", std::to_string(ENOSPC), "gelaende.top"}});
  }
  for (const auto& fall : faelle) {
    SCOPED_TRACE(static_cast<int>(fall.fehler.art));
    const Laufausgang ausgang = Fange([&] { throw fall.fehler; });
    EXPECT_EQ(ausgang.status, fall.status);
    const auto zeilen = Zeilen(ausgang.fehler);
    ASSERT_EQ(zeilen.size(), 2u) << ausgang.fehler;
    for (const auto& teil : fall.erste_zeile) ErwarteTeile(zeilen[0], {teil});
    ErwarteTeile(zeilen[1], {fall.fehler.ort});
  }
}

// A reason without an errno is the whole message; with one, the system's
// number still shows.
TEST(Laufende, DateifehlerOhneErrnoZeigtNurSeinenGrund) {
  struct Fall {
    int fehlernummer;
    std::string grund, zeile;
  };
  const Fall faelle[] = {
      {0, "the file changed during the run",
       "Kragenglaetter: severe error (22): the file changed during the run, file gelaende.top, record 7"},
      {EAGAIN, "another run holds this working folder",
       "Kragenglaetter: severe error (22): another run holds this working folder: read failed (error " +
           std::to_string(EAGAIN) + "), file gelaende.top, record 7"},
      {ENOSPC, "",
       "Kragenglaetter: severe error (22): " + std::string(std::strerror(ENOSPC)) +
           ": read failed (error " + std::to_string(ENOSPC) + "), file gelaende.top, record 7"},
  };
  for (const Fall& fall : faelle) {
    auto f = Fehler(Fehlerart::Dateioperation);
    f.operation = "read";
    f.fehlernummer = fall.fehlernummer;
    f.grund = fall.grund;
    const Laufausgang ausgang = Fange([&] { throw f; });
    EXPECT_EQ(ausgang.status, 12);
    const auto zeilen = Zeilen(ausgang.fehler);
    ASSERT_EQ(zeilen.size(), 2u) << ausgang.fehler;
    EXPECT_EQ(zeilen[0], fall.zeile);
  }
}

// The lines a stray character at column spalte of satz gives on standard
// error, with status 4; ort is the place the fault names.
std::vector<std::string> ZeichenfehlerZeilen(const std::string& satz, std::size_t spalte, std::string* ort = nullptr) {
  auto f = Fehler(Fehlerart::ZeichenInZahl);
  f.satz = satz;
  f.spalte = spalte;
  // Hands the place back so that a caller can look for it in the last line without repeating the
  // text set in Fehler.
  if (ort) *ort = f.ort;
  const Laufausgang ausgang = Fange([&] { throw f; });
  EXPECT_EQ(ausgang.status, 4);
  auto zeilen = Zeilen(ausgang.fehler);
  // ASSERT cannot be used in a function that returns a value. The resize after it keeps indices 0
  // to 4 valid for the callers even when the count was wrong.
  EXPECT_EQ(zeilen.size(), 5u) << ausgang.fehler;
  zeilen.resize(5);
  return zeilen;
}

TEST(Laufende, FalschesZeichenWirdInSeinemSatzMarkiert) {
  struct Fall {
    std::string satz;
    std::size_t spalte;
    std::string zeichen, gezeigt, marke;
  };
  const Fall faelle[] = {
      {"   1   2  1000.0  1x00.0", 20, "'x'", "   1   2  1000.0  1x00.0", "                   ?"},
      {"x", 1, "'x'", "x", "?"},
      {"\t1\t2x", 5, "'x'", "\\x091\\x092x", "          ?"},  // a tab is a control byte too
      {"1\t2", 2, "0x09", "1\\x092", " ?"},
  };
  for (const auto& fall : faelle) {
    std::string ort;
    const auto zeilen = ZeichenfehlerZeilen(fall.satz, fall.spalte, &ort);
    ErwarteTeile(zeilen[0], {fall.zeichen, "gelaende.top"});
    ErwarteTeile(zeilen[1], {std::to_string(fall.spalte)});
    EXPECT_EQ(zeilen[2], fall.gezeigt);
    EXPECT_EQ(zeilen[3], fall.marke);
    ErwarteTeile(zeilen[4], {ort});
  }
}

TEST(Laufende, SpeicherdiagnoseIstEineZeile) {
  Laufzeitfehler f{Fehlerart::Speicher};
  f.kb_belegt = 1234;
  f.kb_benoetigt = 98765432;
  const Laufausgang ausgang = Fange([&] { throw f; });
  EXPECT_EQ(ausgang.status, 16);
  const auto zeilen = Zeilen(ausgang.fehler);
  ASSERT_EQ(zeilen.size(), 1u) << ausgang.fehler;
  ErwarteTeile(zeilen[0], {"memory", "1234", "98765432"});
}

// A fault thrown through the scope of a file closes it on the way, so the
// log keeps every line written before the diagnostic.
TEST(Laufende, DiagnoseSchliesstZuerstDieDateien) {
  TempDatei protokoll;
  const Laufausgang ausgang = Fange([&] {
    Ausgabedatei aus;
    ASSERT_TRUE(aus.oeffne(protokoll.pfad()));
    aus.schreibeSatz(" Zeile vor dem Fehler");
    throw Fehler(Fehlerart::Dateiende);
  });
  EXPECT_EQ(ausgang.status, 12);
  EXPECT_EQ(protokoll.inhalt(), " Zeile vor dem Fehler\r\n");
}

// Reads without a branch of their own: the outcome becomes the diagnostic.
TEST(Laufende, FehlgeschlagenesLesenWirdZurDiagnose) {
  struct Fall {
    std::string bytes;
    std::string ziele;  // g integer, r real, t text
    int status;
    std::vector<std::string> teile;
  };
  const Fall faelle[] = {
      {"1\n", "gg", 12, {"end of file", "record 2"}},
      {"\n  7 12a\n", "gg", 4, {"'a'", "record 2", "\n  7 12a\n      ?\n"}},
      {"1 99999999999\n", "gg", 8, {"99999999999", "record 1"}},
      {"1 1e39\n", "rr", 8, {"1e39"}},
      {"1 '2'\n", "gg", 4, {"'2'", "record 1"}},
      {"x 2*'a b'\n", "ttg", 4, {"record 1"}},
      {"0*7\n", "g", 8, {"0*7"}},
      {"1,*7\n", "gg", 8, {"*7"}},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.bytes);
    Testeingabe t(fall.bytes);
    std::int32_t ganz = 0;
    float real = 0;
    std::string text(256, ' ');
    std::vector<Ziel> ziele;
    for (char art : fall.ziele)
      ziele.push_back(art == 'g' ? Ziel::ganz(ganz) : art == 'r' ? Ziel::real(real) : Ziel::text(text));
    const Laufausgang ausgang =
        Fange([&] { Pruefe(t.eingabe, LeseListe(t.eingabe, ziele), "grid record"); });
    EXPECT_EQ(ausgang.status, fall.status);
    ErwarteTeile(ausgang.fehler, {t.datei.pfad(), "grid record"});
    for (const auto& teil : fall.teile) ErwarteTeile(ausgang.fehler, {teil});
  }
}

TEST(Laufende, ScheiterndesLesenZeigtDenGrundDesSystems) {
  Eingabedatei verzeichnis;
  ASSERT_TRUE(verzeichnis.oeffne("/tmp"));
  std::int32_t wert = 0;
  const Ziel ziel = Ziel::ganz(wert);
  const Laufausgang ausgang =
      Fange([&] { Pruefe(verzeichnis, LeseListe(verzeichnis, {&ziel, 1}), "size record"); });
  EXPECT_EQ(ausgang.status, 12);
  ErwarteTeile(ausgang.fehler, {std::strerror(EISDIR), "read", "/tmp", "size record"});
}

// What a diagnostic shows of its record: a window of the record with control
// bytes as \xNN, and a marker line whose '?' stands under the marked byte.
struct Fensterfall {
  // Becomes the ending of the test's name, so it must be unique in the list and made of letters
  // and digits.
  const char* name;
  std::string satz;
  // Counts bytes of the raw record from 1, not shown characters, and may lie past the end.
  std::size_t spalte;
  std::string gezeigt, marke;
};

// GoogleTest finds this by argument type when it prints a parameter; without it the bytes of the
// object would be dumped.
void PrintTo(const Fensterfall& fall, std::ostream* os) { *os << fall.name; }

// A long record whose bytes tell their place: digits, and a letter every 10.
std::string LangerSatz(std::size_t laenge) {
  std::string satz(laenge, ' ');
  // Index 9 gives 'a', 19 gives 'b', 259 gives 'z' and 269 'a' again. A window shifted by a few
  // bytes therefore differs from the expected one.
  for (std::size_t i = 0; i < laenge; ++i)
    satz[i] = i % 10 == 9 ? static_cast<char>('a' + i / 10 % 26) : static_cast<char>('0' + i % 10);
  return satz;
}

const std::string kLang = LangerSatz(10000);

std::string Mal(std::size_t n, const std::string& text) {
  std::string ergebnis;
  for (std::size_t i = 0; i < n; ++i) ergebnis += text;
  return ergebnis;
}

class Satzfenster : public testing::TestWithParam<Fensterfall> {};

TEST_P(Satzfenster, ZeigtSatzUndMarkeGenau) {
  const Fensterfall& fall = GetParam();
  const auto zeilen = ZeichenfehlerZeilen(fall.satz, fall.spalte);
  EXPECT_EQ(zeilen[1], "position " + std::to_string(fall.spalte) + " in the record:");
  EXPECT_EQ(zeilen[2], fall.gezeigt);
  EXPECT_EQ(zeilen[3], fall.marke);
}

INSTANTIATE_TEST_SUITE_P(
    Fenster, Satzfenster,
    testing::Values(
        Fensterfall{"SteuerbyteVorDerSpalte", "12\x1B[31mx", 8, "12\\x1B[31mx",
                    std::string(10, ' ') + "?"},
        Fensterfall{"MarkiertesByteMaskiert", "1 2\x07 3", 4, "1 2\\x07 3", "   ?"},
        Fensterfall{"TabUndSteuerbyteVorDerSpalte", "\t\x02\tx", 4, "\\x09\\x02\\x09x", "            ?"},
        Fensterfall{"C1ByteUndLatin1", "\xE4 \x85\x7F 2x", 7, "\\xE4 \\x85\\x7F 2x",
                    std::string(15, ' ') + "?"},
        Fensterfall{"Utf8VorDerSpalte", "g\xC3\xA4 x", 5, "g\xC3\xA4 x", "   ?"},
        Fensterfall{"SpalteInnerhalbEinesUtf8Zeichens", "g\xC3\xA4 x", 3, "g\xC3\xA4 x", " ?"},
        Fensterfall{"Utf8C1Steuerzeichen", "a\xC2\x9B[2Jx", 7, "a\\xC2\\x9B[2Jx", std::string(12, ' ') + "?"},
        Fensterfall{"HinterDemEnde", "12", 5, "12", "  ?"},
        Fensterfall{"TiefInEinemLangenSatz", kLang, 5000, "..." + kLang.substr(4920, 160) + "...",
                    std::string(3 + 79, ' ') + "?"},
        Fensterfall{"AnfangEinesLangenSatzes", kLang, 1, kLang.substr(0, 160) + "...", "?"},
        Fensterfall{"EndeEinesLangenSatzes", kLang, 10000, "..." + kLang.substr(9840),
                    std::string(3 + 159, ' ') + "?"},
        Fensterfall{"HinterDemEndeEinesLangenSatzes", kLang, 10001, "..." + kLang.substr(9841),
                    std::string(3 + 159, ' ') + "?"},
        Fensterfall{"LangerSatzAusSteuerbytes", std::string(10000, '\x1B'), 5000,
                    "..." + Mal(40, "\\x1B") + "...", std::string(3 + 19 * 4, ' ') + "?"},
        Fensterfall{"TabsInEinemLangenSatz", Mal(1000, "\t1"), 1500,
                    "..." + Mal(32, "\\x091") + "...", "   " + std::string(79, ' ') + "?"}),
    [](const testing::TestParamInfo<Fensterfall>& info) { return info.param.name; });

// Over random records and columns: the window is the escaped record around
// the column, no wider than kAnzeigebreite, "..." exactly where it cuts, and
// the marker stands where the marked byte's text begins.
TEST(Satzfenster, MarkeStehtUnterDemMarkiertenByte) {
  std::mt19937 zufall(1848);
  for (int runde = 0; runde < 3000; ++runde) {
    std::string satz(zufall() % 700, ' ');
    for (char& c : satz) {
      c = static_cast<char>(zufall() % 256);
      if (c == '.') c = '\t';  // "..." stays the tool's own, and a tab is shown escaped
      // No byte that could start a UTF-8 character: each byte is then shown
      // on its own (UTF-8 characters have cases of their own above).
      if (static_cast<unsigned char>(c) >= 0xC2 && static_cast<unsigned char>(c) <= 0xF4) c = '\x85';
    }
    const std::size_t spalte = 1 + zufall() % (satz.size() + 2);
    SCOPED_TRACE(testing::Message() << "round " << runde << ", column " << spalte);
    const Satzanzeige anzeige = ZeigeSatz(satz, spalte);

    // The record escaped whole, and where each byte's text begins in it.
    const std::string ganz = ZeigeText(satz, std::numeric_limits<std::size_t>::max());
    std::vector<std::size_t> stelle(satz.size() + 1, 0);
    for (std::size_t i = 0; i < satz.size(); ++i)
      stelle[i + 1] = stelle[i] + ZeigeText(satz.substr(i, 1)).size();
    ASSERT_EQ(stelle.back(), ganz.size());

    for (const char c : anzeige.satz) {
      const auto b = static_cast<unsigned char>(c);
      ASSERT_FALSE(b < 0x20 || (b >= 0x7F && b <= 0x9F)) << static_cast<int>(b);
    }
    std::string kern = anzeige.satz;
    const bool vorn = kern.starts_with("..."), hinten = kern.ends_with("...") && kern.size() >= 3;
    if (vorn) kern.erase(0, 3);
    if (hinten && kern.size() >= 3) kern.erase(kern.size() - 3);
    ASSERT_LE(kern.size(), kAnzeigebreite);

    const std::size_t m = std::min(spalte - 1, satz.size());
    ASSERT_FALSE(anzeige.marke.empty());
    ASSERT_EQ(anzeige.marke.back(), '?');
    const std::size_t p = anzeige.marke.size() - 1 - (vorn ? 3 : 0);
    ASSERT_LE(p, stelle[m]);
    // The window begins at a byte boundary, p characters before the marked byte.
    const auto a = static_cast<std::size_t>(
        std::find(stelle.begin(), stelle.end(), stelle[m] - p) - stelle.begin());
    ASSERT_LE(a, m);
    EXPECT_EQ(ganz.compare(stelle[a], kern.size(), kern), 0);
    EXPECT_EQ(vorn, a > 0);
    EXPECT_EQ(hinten, stelle[a] + kern.size() < ganz.size());
    // A cut record fills the window up to the width of one escape (the
    // marker past the end takes a column of its own).
    if (ganz.size() > kAnzeigebreite) {
      EXPECT_GT(kern.size() + (m == satz.size() ? 1 : 0) + 4, kAnzeigebreite);
    }
    // Blanks in the marker line up to it.
    for (std::size_t i = 0; i < p; ++i) ASSERT_EQ(anzeige.marke[i + (vorn ? 3 : 0)], ' ') << i;
  }
}

// Tabs and the characters that turn the direction of the text after them
// are shown by their bytes, as control bytes are; other characters as they are.
TEST(Satzfenster, TabsUndRichtungszeichenMaskiert) {
  EXPECT_EQ(ZeigeText("a\xE2\x80\xAE" "b\t\xE2\x81\xA9" "c\xD8\x9C" "d\xE2\x80\x8F" "e\xC3\xA4\xE2\x80\x94"),
            "a\\xE2\\x80\\xAEb\\x09\\xE2\\x81\\xA9c\\xD8\\x9Cd\\xE2\\x80\\x8Fe\xC3\xA4\xE2\x80\x94");
  // What shows nothing or breaks the line: a zero width space, the line
  // separator, a byte order mark and a tag; a soft hyphen.
  EXPECT_EQ(ZeigeText("a\xE2\x80\x8B" "b\xE2\x80\xA8" "c\xEF\xBB\xBF" "d\xF3\xA0\x81\x81" "e\xC2\xAD"),
            "a\\xE2\\x80\\x8Bb\\xE2\\x80\\xA8c\\xEF\\xBB\\xBFd\\xF3\\xA0\\x81\\x81e\\xC2\\xAD");
  // Noncharacters, which no text may hold.
  EXPECT_EQ(ZeigeText("a\xEF\xBF\xBE" "b\xEF\xB7\x90" "c\xF4\x8F\xBF\xBF" "d\xEF\xBF\xBD"),
            "a\\xEF\\xBF\\xBEb\\xEF\\xB7\\x90c\\xF4\\x8F\\xBF\\xBFd\xEF\xBF\xBD");
}

// Values and names from the input are escaped as records are; values are cut.
struct Wertfall {
  const char* name;
  Laufzeitfehler fehler;
  std::string zeile;  // the message line exactly
};

void PrintTo(const Wertfall& fall, std::ostream* os) { *os << fall.name; }

// Replaces the value and file name set by Fehler; record number and place stay, so expected lines
// can end in "record 7".
Laufzeitfehler MitWert(Fehlerart art, std::string wert, std::string datei = "gelaende.top") {
  auto f = Fehler(art);
  f.wert = std::move(wert);
  f.datei = std::move(datei);
  return f;
}

const std::string kZiffern(10000, '7');
// 390 characters long: more than the 160 at which other values are cut, but below the 480 allowed
// for a grid finding.
const std::string kBefund = "grid record of point (4, 2): found the indices " + std::string(300, '1') +
                            " where x index 4 and y index 2 are expected";

class Eingabewerte : public testing::TestWithParam<Wertfall> {};

TEST_P(Eingabewerte, MeldungszeileGenau) {
  const Wertfall& fall = GetParam();
  const Laufausgang ausgang = Fange([&] { throw fall.fehler; });
  const auto zeilen = Zeilen(ausgang.fehler);
  ASSERT_GE(zeilen.size(), 2u) << ausgang.fehler;
  EXPECT_EQ(zeilen[0], fall.zeile);
}

INSTANTIATE_TEST_SUITE_P(
    Werte, Eingabewerte,
    testing::Values(
        Wertfall{"AngefuehrterTextMitEscapesequenz", MitWert(Fehlerart::TextStattZahl, "'a\x1B[2J\tb\x9B'"),
                 "Kragenglaetter: warning (182): quoted text 'a\\x1B[2J\\x09b\\x9B' where a number is "
                 "expected, file gelaende.top, record 7"},
        Wertfall{"LangeZahl", MitWert(Fehlerart::GanzzahlBereich, kZiffern),
                 "Kragenglaetter: error (171): integer " + kZiffern.substr(0, 160) +
                     "... out of range, file gelaende.top, record 7"},
        Wertfall{"ZahlAusSteuerbytes", MitWert(Fehlerart::RealBereich, std::string(50, '\x1B')),
                 "Kragenglaetter: error (176): real " + Mal(40, "\\x1B") +
                     "... out of range, file gelaende.top, record 7"},
        Wertfall{"Wiederholungsfaktor", MitWert(Fehlerart::Wiederholungsfaktor, "0*\x7F"),
                 "Kragenglaetter: error (185): malformed repeat factor in 0*\\x7F, file gelaende.top, "
                 "record 7"},
        Wertfall{"GitterbefundBleibtGanz", MitWert(Fehlerart::Gittersatz, kBefund),
                 "Kragenglaetter: error (190): " + kBefund + ", file gelaende.top, record 7"},
        Wertfall{"RiesigerGitterbefund", MitWert(Fehlerart::Gittersatz, "found " + kZiffern),
                 "Kragenglaetter: error (190): found " + kZiffern.substr(0, 474) +
                     "..., file gelaende.top, record 7"},
        Wertfall{"Utf8NameMitSteuerbytes",
                 MitWert(Fehlerart::Dateiende, "", "g\xC3\xA4l\x1B]0;x\x07\x85nde.top"),
                 "Kragenglaetter: severe error (21): end of file, file "
                 "g\xC3\xA4l\\x1B]0;x\\x07\\x85nde.top, record 7"}),
    [](const testing::TestParamInfo<Wertfall>& info) { return info.param.name; });

}  // namespace
