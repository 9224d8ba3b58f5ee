/*
 * Exercises LeseListe, which takes separated values from an input's records and stores them in
 * order through a list of targets. A typical case wraps its bytes in a Testeingabe, fills the
 * variables with sentinels, reads, then compares outcome and variables, so a slot passed over by a
 * null value, a slash, the end of the file or an error still shows its sentinel. Integers and
 * texts get one Ziel per variable, reals mostly one Ziel over a whole array. The input keeps its
 * place between calls, so tests that read repeatedly depend on the order of their reads.
 */
#include "records/leseliste.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "temp_datei.h"

namespace {

constexpr std::int32_t kAlt = 4711;  // a target that kept its value
constexpr float kAltReal = -47.11f;
// Already at the full width of 256, so Text() returns it unchanged and an untouched target can be
// listed among the expected values like any other.
const std::string kAltText(256, 'z');

// Pads to the 256 characters a text target holds. A longer argument would make the unsigned
// subtraction wrap, so expected values must be cut to 256 first.
std::string Text(const std::string& wert) { return wert + std::string(256 - wert.size(), ' '); }

// Makes one target per element, and the results arrive in werte itself. The number of elements
// therefore decides how many values the read asks for.
Leseergebnis LeseGanze(Eingabedatei& datei, std::vector<std::int32_t>& werte) {
  std::vector<Ziel> ziele;
  for (auto& wert : werte) ziele.push_back(Ziel::ganz(wert));
  return LeseListe(datei, ziele);
}

// The strings must come in at their full length of 256, since the results are compared at that
// width, blanks included.
Leseergebnis LeseTexte(Eingabedatei& datei, std::vector<std::string>& texte) {
  std::vector<Ziel> ziele;
  for (auto& text : texte) ziele.push_back(Ziel::text(text));
  return LeseListe(datei, ziele);
}

// The length of erwartet also sets how many targets are read: "2*5" with one expected value checks
// that the surplus repeat is dropped.
struct Ganzfall {
  std::string bytes;
  std::vector<std::int32_t> erwartet;
  int ausgang = Leseergebnis::Normal;
};

TEST(LeseListe, Ganzzahllisten) {
  // A slash ends the list and leaves the remaining targets alone: "1 / 3" into three targets
  // stores 1 and never reaches the 3. Running out of records also keeps what was stored, but
  // reports Dateiende.
  const Ganzfall faelle[] = {
      {"12 13\n", {12}},
      {"+12,0012\n", {12, 12}},
      {"\n   \n\t\n 42\n", {42}},  // blank and empty records are passed over
      {"\t7\t8\n", {7, 8}},
      {"1\r\n2\r\n3\r\n", {1, 2, 3}},
      {"1,2\n", {1, 2}},
      {"1 , 2\n", {1, 2}},
      {",5\n", {kAlt}},            // null value, then the 5 is dropped
      {",,5\n", {kAlt, kAlt}},
      {"1 ,, 3\n", {1, kAlt, 3}},
      {"1,\n,3\n", {1, kAlt, 3}},  // a record end between two commas is a blank
      {"1,\n3\n", {1, 3}},
      {"3*7\n", {7, 7, 7}},
      {"2*5 6\n", {5, 5, 6}},
      {"2*5\n", {5}},
      {"2*\n", {kAlt, kAlt}},
      {"2*,5\n", {kAlt, kAlt, 5}},
      {"1 2* 4\n", {1, kAlt, kAlt, 4}},
      {"/\n", {kAlt, kAlt}},
      {"1 / 3\n", {1, kAlt, kAlt}},
      {"1/3\n", {1, kAlt, kAlt}},
      {"1,/\n", {1, kAlt}},
      {"1 2\n", {1, 2, kAlt}, Leseergebnis::Dateiende},
      {"1\n \n\n", {1, kAlt}, Leseergebnis::Dateiende},  // blank records at the end do not help
      {"", {kAlt}, Leseergebnis::Dateiende},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(testing::PrintToString(fall.bytes));
    Testeingabe t(fall.bytes);
    std::vector<std::int32_t> werte(fall.erwartet.size(), kAlt);
    EXPECT_EQ(LeseGanze(t.eingabe, werte).ausgang, fall.ausgang);
    EXPECT_EQ(werte, fall.erwartet);
  }
}

TEST(LeseListe, Reallisten) {
  struct Fall {
    std::string bytes;
    std::vector<float> erwartet;
  };
  // A sign after the digits starts an exponent without a letter: 50-1 is 50 times 10^-1, thus 5,
  // and 1.5-3 is 0.0015.
  const Fall faelle[] = {
      {"5 5. .5e1 0.5D1 50-1\n", {5, 5, 5, 5, 5}},
      {"3*2.5 , , -1\n", {2.5f, 2.5f, 2.5f, kAltReal, -1}},
      {"1.5-3,2*\n", {0.0015f, kAltReal, kAltReal}},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.bytes);
    Testeingabe t(fall.bytes);
    std::vector<float> werte(fall.erwartet.size(), kAltReal);
    // A single target over the whole array takes as many values as it has elements, so nulls and
    // repeats must advance inside it.
    const Ziel ziel = Ziel::real(werte.data(), werte.size());
    EXPECT_EQ(LeseListe(t.eingabe, {&ziel, 1}).ausgang, Leseergebnis::Normal);
    EXPECT_EQ(werte, fall.erwartet);
  }
}

TEST(LeseListe, EineListeUeberSechsSaetze) {
  std::string bytes;
  std::vector<float> erwartet;
  for (int i = 1; i <= 28; ++i) {
    // Quarters are exact in binary and in the six decimals of std::to_string, so the values can be
    // compared for equality.
    erwartet.push_back(static_cast<float>(i) * 0.25f);
    // Five values go to a record, so 26 to 28 share the sixth with the 99 and 98 appended below.
    bytes += std::to_string(i * 0.25) + (i % 5 == 0 ? "\n" : " ");
  }
  bytes += "99 98\n77\n";  // rest of the sixth record is dropped
  Testeingabe t(bytes);
  float werte[28] = {};
  const Ziel ziel = Ziel::real(werte, 28);
  EXPECT_EQ(LeseListe(t.eingabe, {&ziel, 1}).ausgang, Leseergebnis::Normal);
  EXPECT_EQ(std::vector<float>(werte, werte + 28), erwartet);
  EXPECT_EQ(t.eingabe.satznummer(), 6);
  float naechster = 0;
  const Ziel einer = Ziel::real(naechster);
  EXPECT_EQ(LeseListe(t.eingabe, {&einer, 1}).ausgang, Leseergebnis::Normal);
  EXPECT_EQ(naechster, 77.0f);
}

TEST(LeseListe, JedesLesenBeginntMitEinemNeuenSatz) {
  // The first read takes 12 and drops 13; the second passes the blank record and takes 14. The
  // empty list then uses up "1 2", which leaves 3 for the last value.
  Testeingabe t("12 13\n\n14 15\n1 2\n3\n");
  std::vector<std::int32_t> wert(1, kAlt);
  EXPECT_EQ(LeseGanze(t.eingabe, wert).ausgang, Leseergebnis::Normal);
  EXPECT_EQ(wert[0], 12);
  EXPECT_EQ(LeseGanze(t.eingabe, wert).ausgang, Leseergebnis::Normal);
  EXPECT_EQ(wert[0], 14);
  // An empty list consumes one record whatever it holds.
  EXPECT_EQ(LeseListe(t.eingabe, {}).ausgang, Leseergebnis::Normal);
  EXPECT_EQ(LeseGanze(t.eingabe, wert).ausgang, Leseergebnis::Normal);
  EXPECT_EQ(wert[0], 3);
  // Even a list without targets needs a record, so at the end of the file it reports Dateiende.
  EXPECT_EQ(LeseListe(t.eingabe, {}).ausgang, Leseergebnis::Dateiende);
}

struct Textfall {
  std::string bytes;
  std::vector<std::string> erwartet;  // without the padding
  int ausgang = Leseergebnis::Normal;
};

TEST(LeseListe, Textlisten) {
  const std::string lang(300, 'L');
  // Digits directly before a star make a repeat factor; "a*b(c)", "*x" and "12x" stay plain text.
  // The unclosed "'abc" leaves its target untouched, so nothing is stored before the closing quote
  // is found.
  const Textfall faelle[] = {
      {"abc\n", {"abc"}},
      {"'a b'\n", {"a b"}},
      {"'a,b/c d' x\n", {"a,b/c d", "x"}},
      {"'it''s' \"say \"\"hi\"\"\"\n", {"it's", "say \"hi\""}},
      {"\"it's\"\n", {"it's"}},
      {"''\n", {""}},
      {"'ab\r\ncd' x\n", {"abcd", "x"}},  // a record end in a string adds nothing
      {"'ab''\ncd'\n", {"ab'cd"}},
      {"'ab'\n'cd'\n", {"ab"}},
      {"2*abc\n", {"abc", "abc"}},
      {"2*'a b'\n", {"a b", "a b"}},
      {"a*b(c) *x 12x\n", {"a*b(c)", "*x", "12x"}},
      {"2* x\n", {kAltText, kAltText, "x"}},
      {"'a','b'\n", {"a", "b"}},
      {"'a' , , 'c'\n", {"a", kAltText, "c"}},
      {lang + " x\n", {lang.substr(0, 256), "x"}},
      {"'abc\n", {kAltText}, Leseergebnis::Dateiende},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(testing::PrintToString(fall.bytes));
    Testeingabe t(fall.bytes);
    std::vector<std::string> texte(fall.erwartet.size(), kAltText);
    EXPECT_EQ(LeseTexte(t.eingabe, texte).ausgang, fall.ausgang);
    for (std::size_t i = 0; i < texte.size(); ++i)
      EXPECT_EQ(texte[i], Text(fall.erwartet[i])) << i;
  }
}

TEST(LeseListe, LabelsUndZahlenInEinerListe) {
  Testeingabe t("Schichten 2*1.5\n -3 'x y' 2*7\n");
  std::string label = kAltText, text = kAltText;
  float real[3] = {};
  std::int32_t ganz[2] = {};
  // The real array takes 1.5 twice from the first record and -3 from the second, so one target may
  // span a record end.
  const Ziel ziele[] = {Ziel::text(label), Ziel::real(real, 3), Ziel::text(text),
                        Ziel::ganz(ganz[0]), Ziel::ganz(ganz[1])};
  EXPECT_EQ(LeseListe(t.eingabe, ziele).ausgang, Leseergebnis::Normal);
  EXPECT_EQ(label, Text("Schichten"));
  EXPECT_EQ(std::vector<float>(real, real + 3), (std::vector<float>{1.5f, 1.5f, -3}));
  EXPECT_EQ(text, Text("x y"));
  EXPECT_EQ(ganz[0], 7);
  // The repeat 2*7 runs on from one target into the next.
  EXPECT_EQ(ganz[1], 7);
}

struct Fehlerfall {
  std::string bytes;
  std::vector<std::int32_t> erwartet;  // targets already filled keep their new values
  Fehlerart art;
  // Counted from zero: in "1 3*7x" the x is at 5.
  std::size_t stelle = 0;  // of the bad character in the record (ZeichenInZahl)
  // Counted from one, blank records included, so the x after "1" and an empty record is in record
  // 3.
  std::int64_t satz = 1;
};

TEST(LeseListe, Ganzzahlfehler) {
  // A repeated value is checked before its first copy is stored: "1 3*7x" leaves both later
  // targets at kAlt. The last two cases lie one beyond either end of the 32-bit range.
  const Fehlerfall faelle[] = {
      {"12.0\n", {kAlt}, Fehlerart::ZeichenInZahl, 2},
      {"1e3\n", {kAlt}, Fehlerart::ZeichenInZahl, 1},
      {"  7 12a\n", {7, kAlt}, Fehlerart::ZeichenInZahl, 6},
      {"1\n\n  x 2\n", {1, kAlt}, Fehlerart::ZeichenInZahl, 2, 3},
      {"3*x\n", {kAlt, kAlt, kAlt}, Fehlerart::ZeichenInZahl, 2},
      {"1 3*7x\n", {1, kAlt, kAlt}, Fehlerart::ZeichenInZahl, 5},
      {"3x*7\n", {kAlt}, Fehlerart::ZeichenInZahl, 1},
      {"0*7\n", {kAlt, kAlt, kAlt}, Fehlerart::Wiederholungsfaktor},
      {"*7\n", {kAlt}, Fehlerart::Wiederholungsfaktor},
      {"-1*7\n", {kAlt}, Fehlerart::Wiederholungsfaktor},
      {"2*7 0*\n", {7, 7, kAlt}, Fehlerart::Wiederholungsfaktor},
      {"'12'\n", {kAlt}, Fehlerart::TextStattZahl},
      {"1 \"2\"\n", {1, kAlt}, Fehlerart::TextStattZahl},
      {"2*'5'\n", {kAlt, kAlt}, Fehlerart::TextStattZahl},
      {"2147483648\n", {kAlt}, Fehlerart::GanzzahlBereich},
      {"1,-2147483649\n", {1, kAlt}, Fehlerart::GanzzahlBereich},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.bytes);
    Testeingabe t(fall.bytes);
    std::vector<std::int32_t> werte(fall.erwartet.size(), kAlt);
    const Leseergebnis ergebnis = LeseGanze(t.eingabe, werte);
    EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
    EXPECT_EQ(ergebnis.art, fall.art);
    if (fall.art == Fehlerart::ZeichenInZahl) {
      EXPECT_EQ(ergebnis.stelle, fall.stelle);
    }
    EXPECT_EQ(t.eingabe.satznummer(), fall.satz);
    EXPECT_EQ(werte, fall.erwartet);
  }
}

TEST(LeseListe, RealUndTextfehler) {
  struct Fall {
    std::string bytes;
    Fehlerart art;
    std::size_t stelle;
  };
  // 1e39 is a well-formed number but exceeds the largest float, about 3.4e38.
  const Fall reale[] = {
      {"1 1.5x\n", Fehlerart::ZeichenInZahl, 5},
      {"1 1e39\n", Fehlerart::RealBereich, 0},
      {"1 '1.5'\n", Fehlerart::TextStattZahl, 0},
  };
  for (const auto& fall : reale) {
    SCOPED_TRACE(fall.bytes);
    Testeingabe t(fall.bytes);
    float werte[2] = {kAltReal, kAltReal};
    const Ziel ziel = Ziel::real(werte, 2);
    const Leseergebnis ergebnis = LeseListe(t.eingabe, {&ziel, 1});
    EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
    EXPECT_EQ(ergebnis.art, fall.art);
    if (fall.art == Fehlerart::ZeichenInZahl) {
      EXPECT_EQ(ergebnis.stelle, fall.stelle);
    }
    // Both values belong to one array target, so an error can leave a target partly filled.
    EXPECT_EQ(werte[0], 1.0f);
    EXPECT_EQ(werte[1], kAltReal);
  }

  {
    Testeingabe t("0*abc\n");
    std::vector<std::string> texte(1, kAltText);
    const Leseergebnis ergebnis = LeseTexte(t.eingabe, texte);
    EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
    EXPECT_EQ(ergebnis.art, Fehlerart::Wiederholungsfaktor);
    EXPECT_EQ(texte[0], kAltText);
  }
  {
    // The repeated quoted value reaches a number target.
    Testeingabe t("2*'5'\n");
    std::string text = kAltText;
    std::int32_t ganz = kAlt;
    const Ziel ziele[] = {Ziel::text(text), Ziel::ganz(ganz)};
    const Leseergebnis ergebnis = LeseListe(t.eingabe, ziele);
    EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
    EXPECT_EQ(ergebnis.art, Fehlerart::TextStattZahl);
    // The first copy is stored before the second meets the number target.
    EXPECT_EQ(text, Text("5"));
    EXPECT_EQ(ganz, kAlt);
  }
}

TEST(LeseListe, LesefehlerIstEinFehler) {
  Eingabedatei verzeichnis;
  // Opening a directory for reading succeeds; the failure, EISDIR, comes with the first read, so
  // it has to surface through LeseListe.
  ASSERT_TRUE(verzeichnis.oeffne("/tmp"));
  std::vector<std::int32_t> wert(1, kAlt);
  const Leseergebnis ergebnis = LeseGanze(verzeichnis, wert);
  EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
  EXPECT_EQ(ergebnis.art, Fehlerart::Dateioperation);
  EXPECT_EQ(ergebnis.fehlernummer, EISDIR);
  EXPECT_EQ(wert[0], kAlt);
}

}  // namespace
