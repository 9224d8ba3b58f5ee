// The FEHLER line on a Linux console: the tool's own ISO 8859-1 text in
// UTF-8, the bytes of a name as they stand.
#include "run/laufende.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Konsolenfall {
  const char* name;
  std::string satz;
  std::vector<Fremdbereich> fremd;
  std::string gezeigt;
};

void PrintTo(const Konsolenfall& fall, std::ostream* os) { *os << fall.name; }

class Konsole : public testing::TestWithParam<Konsolenfall> {};

TEST_P(Konsole, EigenerTextGewandeltNamenUnveraendert) {
  const Konsolenfall& fall = GetParam();
  EXPECT_EQ(Konsolenzeile(fall.satz, fall.fremd), fall.gezeigt);
}

INSTANTIATE_TEST_SUITE_P(
    Zeilen, Konsole,
    testing::Values(
        Konsolenfall{"OhneNamen", " gr\xF6\xDF" "er", {}, " gr\xC3\xB6\xC3\x9F" "er"},
        Konsolenfall{"Utf8Name", " Datei g\xC3\xA4.top fehlt", {{7, 7}}, " Datei g\xC3\xA4.top fehlt"},
        Konsolenfall{"NameZwischenEigenemText", "\xE4 \xC3\xA4 \xE4", {{2, 2}}, "\xC3\xA4 \xC3\xA4 \xC3\xA4"},
        Konsolenfall{"ZweiNamenAmRand", "\xC3\xA4-\xC3\xBC", {{0, 2}, {3, 2}}, "\xC3\xA4-\xC3\xBC"},
        // A name that is no UTF-8, or holds control bytes, is shown as a
        // diagnostic shows it.
        Konsolenfall{"NamensbytesMaskiert", " \xE4\x1B[2J", {{1, 5}}, " \\xE4\\x1B[2J"},
        Konsolenfall{"LeererName", "\xE4", {{1, 0}}, "\xC3\xA4"}),
    [](const testing::TestParamInfo<Konsolenfall>& info) { return info.param.name; });

}  // namespace
