#include "run/namensabfrage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "temp_datei.h"

namespace {

const std::string kFrage = "Please enter file name\n UNIT 11:";

std::string Fragen(int anzahl) {
  std::string text;
  for (int i = 0; i < anzahl; ++i) text += kFrage;
  return text;
}

TEST(FrageDateinamen, FragtBisZuEinemBrauchbarenNamen) {
  struct Fall {
    std::string eingabe;
    std::string name;
    int fragen;
  };
  const std::string lang(300, 'n');
  const Fall faelle[] = {
      {"gelaende_glatt.top\n", "gelaende_glatt.top", 1},
      {"gelaende_glatt.top", "gelaende_glatt.top", 1},  // last line without line end
      {"\n   \nname.top  \r\n", "name.top", 3},
      {"\t\n \t\v\f \nname.top\n", "name.top", 3},  // white space alone is blank
      {" a b \n", " a b", 1},
      {lang + "\nkurz.top\n", "kurz.top", 2},  // a longer name is asked again, not cut
      {"c.top" + std::string(300, ' ') + "\n", "c.top", 1},  // blanks after it are no part of it
      {"verboten\nerlaubt\n", "erlaubt", 2},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.eingabe);
    std::istringstream ein(fall.eingabe);
    std::ostringstream aus;
    std::vector<std::string> gefragt;
    const std::optional<std::string> name = FrageDateinamen(ein, aus, [&](const std::string& kandidat) {
      gefragt.push_back(kandidat);
      return kandidat != "verboten";
    });
    EXPECT_EQ(name, fall.name);
    EXPECT_EQ(aus.str(), Fragen(fall.fragen));
    EXPECT_EQ(gefragt.back(), fall.name);
  }
}

// The run then ends with a file-operation diagnostic for standard input
// (end to end: Topdatei.GeschlosseneEingabeBeiDerNamensabfrage).
TEST(FrageDateinamen, EingabeendeBeendetDenLauf) {
  const std::pair<std::string, int> faelle[] = {{"", 1}, {"\n  \n", 3}, {"verboten\n", 2}};
  for (const auto& [eingabe, fragen] : faelle) {
    SCOPED_TRACE(eingabe);
    std::istringstream ein(eingabe);
    std::ostringstream aus;
    EXPECT_FALSE(FrageDateinamen(ein, aus, [](const std::string& name) { return name != "verboten"; }));
    EXPECT_EQ(aus.str(), Fragen(fragen));
  }
}

}  // namespace
