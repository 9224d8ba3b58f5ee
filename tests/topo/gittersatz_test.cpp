// The fixed form is a shortcut: whatever record it takes, the free-format
// reader must read the same values from it and the checks must pass it.
#include "topo/gittersatz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "records/leseliste.h"
#include "temp_datei.h"

namespace {

// Records near the fixed form: written in it, half of them with the x
// index of the record before with its last character one higher (the next
// point along a row, or not), half with its y index and half with its YDX
// and YDY, then a few characters changed, the record cut or extended.
std::vector<std::string> Fastfeste(std::size_t anzahl) {
  std::mt19937_64 zufall(20261213);
  const std::string zeichen = " -+.0123456789,/\t*eEdx'";
  std::vector<std::string> saetze;
  for (std::size_t n = 0; n < anzahl; ++n) {
    char text[64];
    const auto wert = [&](int stellen) {
      return std::uniform_real_distribution<double>(-1.0, 1.0)(zufall) * std::pow(10.0, stellen);
    };
    std::snprintf(text, sizeof text, "%4d%4d %9.*f %9.*f %7.*f", static_cast<int>(zufall() % 2000) - 999,
                  static_cast<int>(zufall() % 1100), static_cast<int>(zufall() % 3), wert(zufall() % 9),
                  static_cast<int>(zufall() % 3), wert(zufall() % 9), static_cast<int>(zufall() % 4),
                  wert(zufall() % 6));
    std::string satz = text;
    if (!saetze.empty() && saetze.back().size() >= 4 && zufall() % 2 == 0) {
      satz.replace(0, 4, saetze.back(), 0, 4);
      ++satz[3];
    }
    if (!saetze.empty() && saetze.back().size() >= 8 && zufall() % 2 == 0)
      satz.replace(4, 4, saetze.back(), 4, 4);
    if (!saetze.empty() && saetze.back().size() >= 28 && zufall() % 2 == 0)
      satz.replace(9, 19, saetze.back(), 9, 19);
    for (int k = static_cast<int>(zufall() % 4); k > 0; --k)
      satz[zufall() % satz.size()] = zeichen[zufall() % zeichen.size()];
    if (zufall() % 4 == 0) satz.resize(30 + zufall() % 10, ' ');
    if (zufall() % 2 == 0) satz += std::string(zufall() % 3, ' ') + "  7 0.12";
    saetze.push_back(satz);
  }
  return saetze;
}

TEST(FesteForm, LiestWieDerFreieLeserUndBestehtDiePruefung) {
  std::vector<std::string> angenommen;
  std::vector<Gitterwerte> werte;
  FesteForm festeForm;  // one after the other, as a reader takes them
  for (const std::string& satz : Fastfeste(250000)) {
    Gitterwerte w, einzeln;
    const bool genommen = festeForm.lies(satz, w);
    ASSERT_EQ(FesteForm().lies(satz, einzeln), genommen) << satz;
    if (genommen) {
      ASSERT_EQ(std::memcmp(&w, &einzeln, sizeof w), 0) << satz;
      angenommen.push_back(satz);
      werte.push_back(w);
    }
  }
  ASSERT_GT(angenommen.size(), 20000u);

  std::string datei;
  for (const std::string& satz : angenommen) datei += satz + "\n";
  Testeingabe t(datei);
  Gitterliste liste;
  Gitterwerte& w = liste.werte;
  const Ziel ziele[] = {Ziel::ganz(w.ix), Ziel::ganz(w.iy), Ziel::real(w.ydx), Ziel::real(w.ydy),
                        Ziel::real(w.h)};
  for (std::size_t n = 0; n < angenommen.size(); ++n) {
    ASSERT_EQ(LeseListe(t.eingabe, ziele, &liste.spur).ausgang, Leseergebnis::Normal) << angenommen[n];
    const Gitterwerte& f = werte[n];
    ASSERT_EQ(w.ix, f.ix) << angenommen[n];
    ASSERT_EQ(w.iy, f.iy) << angenommen[n];
    ASSERT_EQ(std::memcmp(&w.ydx, &f.ydx, sizeof(float)), 0) << angenommen[n];
    ASSERT_EQ(std::memcmp(&w.ydy, &f.ydy, sizeof(float)), 0) << angenommen[n];
    ASSERT_EQ(std::memcmp(&w.h, &f.h, sizeof(float)), 0) << angenommen[n];
    ASSERT_TRUE(PruefeGittersatz(liste, t.eingabe.letzterSatz(), f.ix, f.iy).ok) << angenommen[n];
  }
}

// The x index of the next point along a row differs in its last digit
// alone: read after the record before, it is what it reads on its own, also
// where a sign or zeros make that step something else.
TEST(FesteForm, XIndexNachDemVorigenWieAllein) {
  const std::pair<const char*, const char*> paare[] = {
      {"  12", "  13"}, {"   0", "   1"}, {"  -0", "  -1"}, {" -00", " -01"}, {"  +0", "  +1"},
      {"  -5", "  -6"}, {"0000", "0001"}, {"9998", "9999"}, {"  19", "  20"}, {"  +8", "  +9"}};
  for (const auto& [vorher, nachher] : paare) {
    const std::string rest = "   0      100.      100.  705.20";
    FesteForm festeForm;
    Gitterwerte w, allein;
    ASSERT_TRUE(festeForm.lies(vorher + rest, w)) << vorher;
    ASSERT_TRUE(festeForm.lies(nachher + rest, w)) << nachher;
    ASSERT_TRUE(FesteForm().lies(nachher + rest, allein)) << nachher;
    EXPECT_EQ(w.ix, allein.ix) << vorher << " then " << nachher;
  }
}

TEST(FesteForm, NimmtNurDieFesteForm) {
  Gitterwerte w;
  EXPECT_TRUE(FesteForm().lies("   0   0      100.      100.  705.20", w));
  EXPECT_TRUE(FesteForm().lies("  12 999 123456789 -12345678 9999.99 rest", w));
  EXPECT_EQ(w.iy, 999);
  for (const char* satz : {"   01000       100       100  452.79",  // indices run together
                           "   0   0      100.      100.  705.20,x",  // no blank after column 36
                           "   0   0      100.      100.  705.2",     // short
                           "   0   0      1 0.      100.  705.20",    // a blank inside a value
                           "   0   0       1e2      100.  705.20",    // an exponent
                           "   0   0      100.      100.  705,20"})   // a decimal comma
    EXPECT_FALSE(FesteForm().lies(satz, w)) << satz;
}

}  // namespace
