/*
 * Checks how a run ends: normally with status 0, or with a status and diagnostic that depend on
 * the kind of fault. Most tests let Fange run a lambda that ends the run, then compare the status
 * and error text it hands back. Fange works in this process, so a test can go on to see that its
 * own file objects are closed and what reached the disk. The later tests send real reads through
 * LeseListe and Pruefe instead of filling in a Laufzeitfehler by hand.
 */
#include "recordio/laufende.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "recordio/leseliste.h"
#include "recordio/satzdatei.h"
#include "recordio/temp_datei.h"

namespace {

// After the loop anfang stands just past the last line feed, so it equals the size only if the
// text ends in one. An unfinished last line fails the test and is missing from the result; an
// empty text gives no lines.
std::vector<std::string> Zeilen(const std::string& text) {
  std::vector<std::string> zeilen;
  std::size_t anfang = 0;
  for (std::size_t lf; (lf = text.find('\n', anfang)) != std::string::npos; anfang = lf + 1)
    zeilen.push_back(text.substr(anfang, lf - anfang));
  EXPECT_EQ(anfang, text.size()) << "last line without line end";
  return zeilen;
}

// Each part is searched from the start of the text, so the order of the parts does not matter.
void ErwarteTeile(const std::string& text, std::initializer_list<std::string> teile) {
  for (const auto& teil : teile)
    EXPECT_NE(text.find(teil), std::string::npos) << '"' << teil << "\" in:\n" << text;
}

TEST(Laufende, LevelOfEachKind) {
  const std::pair<Fehlerart, int> faelle[] = {
      {Fehlerart::ZeichenInZahl, 4},  {Fehlerart::TextStattZahl, 4},
      {Fehlerart::Wiederholungsfaktor, 8}, {Fehlerart::GanzzahlBereich, 8},
      {Fehlerart::RealBereich, 8},    {Fehlerart::Dateiende, 12},
      {Fehlerart::Dateioperation, 12}, {Fehlerart::Speicher, 16},
  };
  for (const auto& [art, stufe] : faelle) EXPECT_EQ(Stufe(art), stufe) << static_cast<int>(art);
}

TEST(Laufende, NormalStopClosesEveryFileSilently) {
  // The output file starts with 3000 old bytes; the final comparison with one short record shows
  // that none of them survive.
  TempDatei ein("satz\n"), aus(std::string(3000, 'x'));
  Eingabedatei eingabe;
  Ausgabedatei ausgabe;
  ASSERT_TRUE(eingabe.oeffne(ein.pfad()));
  ASSERT_TRUE(ausgabe.oeffne(aus.pfad()));
  ausgabe.schreibeSatz("letzte Zeile");

  // The lambda captures nothing, so BeendeLauf has to find the open files without being handed
  // them.
  const Laufausgang ausgang = Fange([] { BeendeLauf(); });
  EXPECT_EQ(ausgang.status, 0);
  EXPECT_EQ(ausgang.fehler, "");
  EXPECT_FALSE(eingabe.offen());
  EXPECT_FALSE(ausgabe.offen());
  EXPECT_EQ(aus.inhalt(), "letzte Zeile\r\n");
}

TEST(Laufende, NormalStopFailingToCloseIsAFileFault) {
  TempDatei spaeter;
  Ausgabedatei voll, danach;
  // On Linux /dev/full opens normally but refuses written bytes with ENOSPC. The record is
  // expected to fail only when the files are closed, hence "close" in the message.
  ASSERT_TRUE(voll.oeffne("/dev/full"));
  ASSERT_TRUE(danach.oeffne(spaeter.pfad()));
  voll.schreibeSatz("geht verloren");
  danach.schreibeSatz("bleibt");

  const Laufausgang ausgang = Fange([] { BeendeLauf(); });
  EXPECT_EQ(ausgang.status, 12);
  ErwarteTeile(ausgang.fehler, {"close", "/dev/full", std::strerror(ENOSPC)});
  // The file opened after the failing one must still be closed with its record written; one
  // failure may not cut the closing short.
  EXPECT_FALSE(danach.offen());
  EXPECT_EQ(spaeter.inhalt(), "bleibt\r\n");
}

struct Diagnosefall {
  Laufzeitfehler fehler;
  int status;
  std::vector<std::string> erste_zeile;  // parts the message line must show
};

Laufzeitfehler Fehler(Fehlerart art) {
  Laufzeitfehler f{art};
  f.datei = "gelaende.top";
  f.satznummer = 7;
  f.ort = "LeseTopDatei, grid records";
  return f;
}

TEST(Laufende, DiagnosticShowsWhatEachKindNeeds) {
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
    const Laufausgang ausgang = Fange([&] { MeldeLaufzeitfehler(fall.fehler); });
    EXPECT_EQ(ausgang.status, fall.status);
    const auto zeilen = Zeilen(ausgang.fehler);
    // One line for the message and one for the place in the program; a change in the number of
    // lines breaks this test.
    ASSERT_EQ(zeilen.size(), 2u) << ausgang.fehler;
    for (const auto& teil : fall.erste_zeile) ErwarteTeile(zeilen[0], {teil});
    ErwarteTeile(zeilen[1], {fall.fehler.ort});
  }
}

TEST(Laufende, BadCharacterIsMarkedInItsRecord) {
  struct Fall {
    std::string satz;
    // Counted from 1, so the marker line has spalte - 1 characters before its question mark:
    // column 20 gives 19 blanks.
    std::size_t spalte;
    std::string zeichen, marke;
  };
  const Fall faelle[] = {
      {"   1   2  1000.0  1x00.0", 20, "'x'", "                   ?"},
      {"x", 1, "'x'", "?"},
      {"\t1\t2x", 5, "'x'", "\t \t ?"},  // tabs repeated so the marker lines up
      {"1\t2", 2, "0x09", " ?"},
  };
  for (const auto& fall : faelle) {
    auto f = Fehler(Fehlerart::ZeichenInZahl);
    f.satz = fall.satz;
    f.spalte = fall.spalte;
    const Laufausgang ausgang = Fange([&] { MeldeLaufzeitfehler(f); });
    EXPECT_EQ(ausgang.status, 4);
    const auto zeilen = Zeilen(ausgang.fehler);
    // In order: message, column, the record unchanged, the marker, the place.
    ASSERT_EQ(zeilen.size(), 5u) << ausgang.fehler;
    ErwarteTeile(zeilen[0], {fall.zeichen, "gelaende.top"});
    ErwarteTeile(zeilen[1], {std::to_string(fall.spalte)});
    EXPECT_EQ(zeilen[2], fall.satz);
    EXPECT_EQ(zeilen[3], fall.marke);
    ErwarteTeile(zeilen[4], {f.ort});
  }
}

TEST(Laufende, MemoryDiagnosticIsOneLine) {
  Laufzeitfehler f{Fehlerart::Speicher};
  f.kb_belegt = 1234;
  f.kb_benoetigt = 98765432;
  const Laufausgang ausgang = Fange([&] { MeldeLaufzeitfehler(f); });
  EXPECT_EQ(ausgang.status, 16);
  const auto zeilen = Zeilen(ausgang.fehler);
  // Unlike the other kinds, a memory fault has no second line for the place.
  ASSERT_EQ(zeilen.size(), 1u) << ausgang.fehler;
  ErwarteTeile(zeilen[0], {"memory", "1234", "98765432"});
}

TEST(Laufende, DiagnosticClosesTheFilesFirst) {
  TempDatei protokoll;
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(protokoll.pfad()));
  aus.schreibeSatz(" Zeile vor dem Fehler");
  const Laufausgang ausgang = Fange([] { MeldeLaufzeitfehler(Fehler(Fehlerart::Dateiende)); });
  EXPECT_EQ(ausgang.status, 12);
  EXPECT_FALSE(aus.offen());
  // The line written before the fault must be complete in the file, with its line end.
  EXPECT_EQ(protokoll.inhalt(), " Zeile vor dem Fehler\r\n");
}

// Reads without a branch of their own: the outcome becomes the diagnostic.
TEST(Laufende, FailedReadBecomesADiagnostic) {
  struct Fall {
    std::string bytes;
    std::string ziele;  // g integer, r real, t text
    int status;
    std::vector<std::string> teile;
  };
  // In the first case the list still needs an integer after record 1, so reading goes on and meets
  // the end of the file at record 2. In the second the empty record is passed over but counted,
  // and the marker stands under column 7. In "x 2*'a b'" the repeated text fills the second target
  // and then meets the integer, which refuses it.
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
    // Targets of the same kind share one variable; only the diagnostic is checked, not the values
    // read.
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

TEST(Laufende, FailingReadShowsTheSystemReason) {
  Eingabedatei verzeichnis;
  // Linux lets a directory be opened for reading and fails only at the read, with EISDIR, so the
  // fault arises in LeseListe and not here.
  ASSERT_TRUE(verzeichnis.oeffne("/tmp"));
  std::int32_t wert = 0;
  const Ziel ziel = Ziel::ganz(wert);
  const Laufausgang ausgang =
      Fange([&] { Pruefe(verzeichnis, LeseListe(verzeichnis, {&ziel, 1}), "size record"); });
  EXPECT_EQ(ausgang.status, 12);
  ErwarteTeile(ausgang.fehler, {std::strerror(EISDIR), "read", "/tmp", "size record"});
}

}  // namespace
