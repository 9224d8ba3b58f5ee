/*
 * Checks reading numbers from fixed columns: LeseSpalten takes one record, walks a table of field
 * widths and stores a float for each field marked true. The tests cover short and blank records, a
 * wrong character and its position, a number too large for a float, and the end of the file.
 */
#include "records/spalteneingabe.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_datei.h"

namespace {

// The origin record: yxmin in columns 8-16, yymin in 24-32.
constexpr Eingabefeld kUrsprung[] = {{7, false}, {9, true}, {7, false}, {9, true}};
// No case expects this value, so a target left alone can be told from one set to 0.
constexpr float kAlt = -47.11f;

struct Fall {
  std::string satz;
  float yxmin, yymin;
};

TEST(LeseSpalten, LiestDieFelderEinesSatzes) {
  // In the second record columns 8-16 hold "   12 345" and give 12345: blanks within a field are
  // skipped, not taken as zeros.
  const Fall faelle[] = {
      {"       1000.5       ", 1000.5f, 0},  // 20 columns: yymin lies beyond the record
      {"abcdefg   12 345!!!!!!!    1.5e3 rest ignored", 12345, 1500},
      {"1234567-2.5e+02 xxxxxxx-1       ", -250, -1},
      {"       12", 12, 0},
      {"", 0, 0},
      {"                                ", 0, 0},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.satz);
    Testeingabe t(fall.satz + "\r\nnext\r\n");
    float yxmin = kAlt, yymin = kAlt;
    // One target per field marked true, in table order; the skipped fields have none.
    float* const ziele[] = {&yxmin, &yymin};
    EXPECT_EQ(LeseSpalten(t.eingabe, kUrsprung, ziele).ausgang, Leseergebnis::Normal);
    EXPECT_EQ(yxmin, fall.yxmin);
    EXPECT_EQ(yymin, fall.yymin);
    EXPECT_EQ(t.eingabe.satznummer(), 1);
  }
}

TEST(LeseSpalten, FalschesZeichenAnSeinerSpalte) {
  const std::pair<std::string, std::size_t> faelle[] = {
      {"         1\t2", 10},   // a tab is not a blank
      {std::string(7, ' ') + "1.5      " + "ignored" + " 1x", 25},
  };
  for (const auto& [satz, stelle] : faelle) {
    SCOPED_TRACE(satz);
    Testeingabe t(satz + "\n");
    float yxmin = kAlt, yymin = kAlt;
    float* const ziele[] = {&yxmin, &yymin};
    const Leseergebnis ergebnis = LeseSpalten(t.eingabe, kUrsprung, ziele);
    EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
    EXPECT_EQ(ergebnis.art, Fehlerart::ZeichenInZahl);
    // The position counts from 0 within the whole record, not the field: 7 + 9 + 7 columns, then "
    // 1", put the x at 25.
    EXPECT_EQ(ergebnis.stelle, stelle);
    EXPECT_EQ(yymin, kAlt);
  }
}

TEST(LeseSpalten, AusserhalbDesBereichsUndDateiende) {
  Testeingabe t("          1e39\n");
  float yxmin = kAlt, yymin = kAlt;
  float* const ziele[] = {&yxmin, &yymin};
  const Leseergebnis ergebnis = LeseSpalten(t.eingabe, kUrsprung, ziele);
  EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
  EXPECT_EQ(ergebnis.art, Fehlerart::RealBereich);
  // The record with the bad number was used up, so the next call finds the end of the file.
  EXPECT_EQ(LeseSpalten(t.eingabe, kUrsprung, ziele).ausgang, Leseergebnis::Dateiende);
  EXPECT_EQ(yxmin, kAlt);
}

}  // namespace
