/*
 * Checks how a list of texts and numbers becomes one output record. One test sends lists through
 * SchreibeListe into a temporary file and compares the records found there with literal lines; the
 * other calls FormatiereListe directly and checks the byte ranges it notes for names marked with
 * Wert::fremd. Both pin the same layout: a leading blank, neighbouring texts joined without a gap,
 * and one blank between a number and whatever stands beside it.
 */
#include "records/schreibeliste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_datei.h"

namespace {

// Every record of a file whose records must all end in CR LF.
std::vector<std::string> Saetze(const std::string& bytes) {
  std::vector<std::string> saetze;
  std::size_t anfang = 0;
  for (std::size_t ende; (ende = bytes.find("\r\n", anfang)) != std::string::npos; anfang = ende + 2)
    saetze.push_back(bytes.substr(anfang, ende - anfang));
  // After the loop anfang stands just past the last CR LF, so it equals the size only if nothing
  // follows that terminator.
  EXPECT_EQ(anfang, bytes.size()) << "unterminated rest";
  return saetze;
}

TEST(SchreibeListe, ZeilenWieImProtokoll) {
  const std::string name = "gelaende.top";
  const std::string lang(125, 'M');
  TempDatei datei;
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(datei.pfad()));
  SchreibeListe(aus, {"FEHLER: input = output unzul\xE4ssig"});
  SchreibeListe(aus, {" Anzahl Kragenreihen                   : ", 12});
  SchreibeListe(aus, {" Nx,Ny,Nz aus ORVANT-Top-Datei: ", 102, 82, 30});
  SchreibeListe(aus, {"FEHLER: Datei ", name, " existiert nicht"});
  SchreibeListe(aus, {" ORVANT-PC Input-Top-Datei             : ", std::string_view()});
  SchreibeListe(aus, {" yxmin, yymin: ", 1000.0f, -2500.5f});
  SchreibeListe(aus, {"abc", 7});
  // The blank that follows the number 0 comes before the text's own two, so this record ends in
  // three blanks.
  SchreibeListe(aus, {-5, "abc", 0, "  "});
  SchreibeListe(aus, {"a", 1, "b", 2.5f});
  // Nine significant digits each: 0.1f shows as 0.100000001, and 1.0e9, needing a tenth digit
  // before the point, takes an exponent.
  SchreibeListe(aus, {0.0f, 0.1f, 999999936.0f, 1.0e9f});
  SchreibeListe(aus, {});
  SchreibeListe(aus, {lang});
  aus.schliesse();

  const std::vector<std::string> erwartet = {
      " FEHLER: input = output unzul\xE4ssig",
      "  Anzahl Kragenreihen                   :  12",
      "  Nx,Ny,Nz aus ORVANT-Top-Datei:  102 82 30",
      " FEHLER: Datei gelaende.top existiert nicht",
      "  ORVANT-PC Input-Top-Datei             : ",
      "  yxmin, yymin:  1000.00000 -2500.50000",
      " abc 7",
      " -5 abc 0   ",
      " a 1 b 2.50000000",
      " 0.00000000E+00 0.100000001 999999936. 1.00000000E+09",
      " ",
      " " + lang,
  };
  EXPECT_EQ(Saetze(datei.inhalt()), erwartet);
}

// A name is written as a text would be, byte for byte; the record notes
// where it stands and nothing else changes.
TEST(FormatiereListe, NamenWerdenWieTexteGeschriebenUndVermerkt) {
  const std::string name = "g\xC3\xA4lande.top", anderer = "glatt\x1B.top";
  std::vector<Fremdbereich> fremd;
  const std::string satz =
      FormatiereListe({"FEHLER: Datei ", Wert::fremd(name), " existiert nicht"}, &fremd);
  EXPECT_EQ(satz, FormatiereListe({"FEHLER: Datei ", name, " existiert nicht"}));
  EXPECT_EQ(satz, " FEHLER: Datei g\xC3\xA4lande.top existiert nicht");
  // 15 is the leading blank plus the 14 bytes of the first text; the length counts bytes, so the
  // two-byte letter makes it 12.
  EXPECT_EQ(fremd, (std::vector<Fremdbereich>{{15, name.size()}}));

  // Blanks around numbers as after and before any text; empty names leave no mark.
  fremd.clear();
  const std::string gemischt =
      FormatiereListe({Wert::fremd(name), 5, Wert::fremd(""), 2.5f, Wert::fremd(anderer), 7}, &fremd);
  EXPECT_EQ(gemischt, FormatiereListe({name, 5, "", 2.5f, anderer, 7}));
  ASSERT_EQ(fremd.size(), 2u);
  EXPECT_EQ(gemischt.substr(fremd[0].anfang, fremd[0].laenge), name);
  EXPECT_EQ(gemischt.substr(fremd[1].anfang, fremd[1].laenge), anderer);
  EXPECT_EQ(FormatiereListe({3, Wert::fremd(name)}), FormatiereListe({3, name}));
}

}  // namespace
