/*
 * Checks whole records handled as plain text: read into a blank-padded string, written unchanged,
 * stripped of end blanks, and copied from file to file. Reading pads to 256 characters but keeps
 * longer records whole, while copying drops the blanks at the end of each record. The copy test
 * builds its expected output with OhneEndblanks, so it relies on the behaviour that function's own
 * test pins.
 */
#include "records/textsatz.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_datei.h"

namespace {

const std::string kAlt(256, 'z');

TEST(LeseTextsatz, NimmtEinenGanzenSatzAufgefuellt) {
  const std::string lang(300, 'a');
  Testeingabe t(lang + "\r\n0123456789\n\nab\rcd\n  , / 'x\n");
  std::string text = kAlt;
  // The same string is reused for each read: after the 300 characters of the first record it must
  // shrink back to 256, with nothing of the old text left behind the new.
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
  // Refilled so that the check below shows the end of the file leaves the text as it was, neither
  // blanked nor shortened.
  text = kAlt;
  EXPECT_EQ(LeseTextsatz(t.eingabe, text).ausgang, Leseergebnis::Dateiende);
  EXPECT_EQ(text, kAlt);
}

TEST(LeseTextsatz, LesefehlerIstEinFehler) {
  Eingabedatei verzeichnis;
  ASSERT_TRUE(verzeichnis.oeffne("/tmp"));
  std::string text = kAlt;
  const Leseergebnis ergebnis = LeseTextsatz(verzeichnis, text);
  EXPECT_EQ(ergebnis.ausgang, Leseergebnis::Fehler);
  // A failed read must stay distinct from the end of the file, or a caller would take a broken
  // input for a finished one.
  EXPECT_EQ(ergebnis.art, Fehlerart::Dateioperation);
  EXPECT_EQ(text, kAlt);
}

TEST(SchreibeTextsatz, SchreibtDenTextGenau) {
  TempDatei datei;
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(datei.pfad()));
  SchreibeTextsatz(aus, "");
  // Unlike a list record, the text gets no leading blank, and its own end blank is kept.
  SchreibeTextsatz(aus, "   0   0 text \xE4 ");
  aus.schliesse();
  EXPECT_EQ(datei.inhalt(), "\r\n   0   0 text \xE4 \r\n");
}

TEST(OhneEndblanks, EntferntNurEndblanks) {
  const std::pair<std::string_view, std::string_view> faelle[] = {
      {"", ""}, {"   ", ""}, {"name.top   ", "name.top"}, {" a b ", " a b"}, {"a\t", "a\t"},
  };
  for (const auto& [text, erwartet] : faelle) EXPECT_EQ(OhneEndblanks(text), erwartet);
}

}  // namespace

// Records of any length are copied without being held whole: through
// pieces, the blanks at their end dropped wherever the pieces are cut, a CR
// ending the data, and the checksum of what was read the same as whole.
TEST(KopiereTextsaetze, LangeSaetzeStueckweise) {
  const std::size_t k = std::size_t{1} << 16;
  // The lengths lie around multiples of k. In the first record 70000 blanks, more than k, must be
  // held back until the b shows that they belong to the data, while the last 100 are dropped. In
  // the fourth the two end blanks lie at offsets k - 1 and k, on either side of a multiple of k.
  const std::string saetze[] = {
      std::string(200000, 'a') + std::string(70000, ' ') + "b" + std::string(100, ' '),
      std::string(100000, 'x') + "\r" + std::string(100000, 'y'),
      std::string(150000, ' '),
      std::string(k - 1, 'z') + "  ",
      std::string(k, 'q') + std::string(k, ' ') + "r",
      "kurz  ",
      std::string(3 * k, 'e'),  // the last, without a line end
  };
  std::string datei;
  // Index 6 is the last record; one added behind it would run together with it unless this index
  // moves too.
  for (const std::string& satz : saetze) datei += satz + (&satz == &saetze[6] ? "" : "\r\n");
  Testeingabe t(datei);
  TempDatei aus;
  Ausgabedatei ausgabe;
  ASSERT_TRUE(ausgabe.oeffne(aus.pfad()));
  EXPECT_EQ(KopiereTextsaetze(t.eingabe, ausgabe, std::size(saetze)).ausgang, Leseergebnis::Normal);
  ausgabe.schliesse();
  std::string erwartet;
  for (const std::string& satz : saetze) {
    std::string_view daten = satz;
    // The cut at the CR comes first, so that blanks just before a CR would count as end blanks;
    // without a CR, find gives npos and the whole record stays.
    daten = daten.substr(0, daten.find('\r'));
    erwartet += std::string(OhneEndblanks(daten)) + "\r\n";
  }
  EXPECT_EQ(aus.inhalt(), erwartet);
  EXPECT_EQ(t.eingabe.satznummer(), static_cast<std::int64_t>(std::size(saetze)));
  Inhaltssumme ganz;
  ganz.fuettere(datei.data(), datei.size());
  // The sum covers the input's bytes as they stand, including line ends, dropped blanks and the
  // 100000 y behind the CR.
  EXPECT_EQ(t.eingabe.stand().summe, ganz);
}
