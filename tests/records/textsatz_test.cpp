/*
 * Whole records are read into and written from plain text, with nothing in them interpreted.
 * Reading pads with blanks to 256 characters, which OhneEndblanks can strip again, and leaves the
 * text alone at the end of the file or on a failure.
 */
#include "records/textsatz.h"

#include <gtest/gtest.h>

#include <string>

#include "records/temp_datei.h"

namespace {

const std::string kAlt(256, 'z');

TEST(LeseTextsatz, TakesOneWholeRecordPadded) {
  const std::string lang(300, 'a');
  Testeingabe t(lang + "\r\n0123456789\n\nab\rcd\n  , / 'x\n");
  std::string text = kAlt;
  // The 300-character record is not cut, and the next one is back at 256, so the length does not
  // depend on what text held before. In "ab\rcd" the record ends at the CR and "cd" is dropped.
  const std::string erwartet[] = {
      lang,
      "0123456789" + std::string(246, ' '),
      std::string(256, ' '),
      "ab" + std::string(254, ' '),
      "  , / 'x" + std::string(248, ' '),  // no free-format meaning
  };
  for (const auto& satz : erwartet) {
    EXPECT_EQ(LeseTextsatz(t.eingabe, text).ausgang, Leseergebnis::Normal);
    EXPECT_EQ(text, satz);
  }
  text = kAlt;
  EXPECT_EQ(LeseTextsatz(t.eingabe, text).ausgang, Leseergebnis::Dateiende);
  EXPECT_EQ(text, kAlt);
}

TEST(LeseTextsatz, ReadFailureIsAnError) {
  Eingabedatei verzeichnis;
  // A directory can be opened for reading, but reading from it fails; that must not pass for an
  // end of file.
  ASSERT_TRUE(verzeichnis.oeffne("/tmp"));
  std::string text = kAlt;
  const Leseergebnis ergebnis = LeseTextsatz(verzeichnis, text);
  EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
  EXPECT_EQ(ergebnis.art, Fehlerart::Dateioperation);
  EXPECT_EQ(text, kAlt);
}

TEST(SchreibeTextsatz, WritesTheTextExactly) {
  TempDatei datei;
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(datei.pfad()));
  SchreibeTextsatz(aus, "");
  SchreibeTextsatz(aus, "   0   0 text \xE4 ");
  aus.schliesse();
  EXPECT_EQ(datei.inhalt(), "\r\n   0   0 text \xE4 \r\n");
}

TEST(OhneEndblanks, DropsOnlyTrailingSpaces) {
  const std::pair<std::string_view, std::string_view> faelle[] = {
      {"", ""}, {"   ", ""}, {"name.top   ", "name.top"}, {" a b ", " a b"}, {"a\t", "a\t"},
  };
  for (const auto& [text, erwartet] : faelle) EXPECT_EQ(OhneEndblanks(text), erwartet);
}

}  // namespace
