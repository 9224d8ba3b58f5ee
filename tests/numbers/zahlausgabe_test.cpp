#include "numbers/zahlausgabe.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "auf_allen_kernen.h"
#include "numbers/zahlausgabe_referenz.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string Real(float v) {
  char buf[32];
  return std::string(buf, SchreibeReal(buf, v));
}

std::string Ganzzahl(std::int32_t v) {
  char buf[16];
  return std::string(buf, SchreibeGanzzahl(buf, v));
}

// The field is written between two guard characters that must survive.
std::string Feld(int breite, int dezimalen, float v) {
  std::string s(static_cast<std::size_t>(breite) + 2, '#');
  SchreibeFestkommafeld(s.data() + 1, breite, dezimalen, v);
  EXPECT_EQ(s.front(), '#');
  EXPECT_EQ(s.back(), '#');
  return s.substr(1, static_cast<std::size_t>(breite));
}

std::string Ganzzahlfeld(int breite, std::int32_t v) {
  std::string s(static_cast<std::size_t>(breite) + 2, '#');
  SchreibeGanzzahlfeld(s.data() + 1, breite, v);
  EXPECT_EQ(s.front(), '#');
  EXPECT_EQ(s.back(), '#');
  return s.substr(1, static_cast<std::size_t>(breite));
}

TEST(SchreibeGanzzahl, KuerzesteForm) {
  EXPECT_EQ(Ganzzahl(0), "0");
  EXPECT_EQ(Ganzzahl(12), "12");
  EXPECT_EQ(Ganzzahl(-7), "-7");
  EXPECT_EQ(Ganzzahl(2147483647), "2147483647");
  EXPECT_EQ(Ganzzahl(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

struct RealCase {
  float wert;
  const char* text;
};

TEST(SchreibeReal, NeunGueltigeZiffern) {
  const RealCase cases[] = {
      {0.0f, "0.00000000E+00"},
      {-0.0f, "0.00000000E+00"},
      {12.5f, "12.5000000"},
      {-3.75e-5f, "-3.75000018E-05"},
      {1.0e7f, "10000000.0"},
      {0.1f, "0.100000001"},
      {2.0f / 3.0f, "0.666666687"},
      {123.456f, "123.456001"},
      {0.09999f, "9.99900028E-02"},
      {1.0e9f, "1.00000000E+09"},
      {999999936.0f, "999999936."},
      {-999999936.0f, "-999999936."},
      {1.0f, "1.00000000"},
      {-100.0f, "-100.000000"},
      {1.0e10f, "1.00000000E+10"},
      {1.234e-7f, "1.23400000E-07"},
      {std::numeric_limits<float>::max(), "3.40282347E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.40129846E-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1.40129846E-45"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(Real(c.wert), c.text) << c.wert;
}

// The form is chosen by the value before rounding; a carry into a new leading
// digit still yields nine digits.
TEST(SchreibeReal, FormUndUebertragBeiZehnerpotenzen) {
  const RealCase cases[] = {
      {0.099999994f, "9.99999940E-02"},  // largest float below 0.1
      {9.9999999e8f, "1.00000000E+09"},  // nearest float is 1e9
      {999999872.0f, "999999872."},
      {1.0e-6f, "9.99999997E-07"},
      {1.0e-23f, "1.00000000E-23"},  // 9.9999999982e-24 carries
      {-1.0e-23f, "-1.00000000E-23"},
      {0.99999994f, "0.999999940"},
      {9999999.0f, "9999999.00"},
      {99999.9921875f, "99999.9922"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(Real(c.wert), c.text) << c.wert;
}

// 1000 + 1/64 = 1000.015625 is exact: a true tie at the tenth digit goes to
// even; 1000 + 3/64 rounds up to even.
TEST(SchreibeReal, ExakteMittenRundenZurGeraden) {
  EXPECT_EQ(Real(1000.015625f), "1000.01562");
  EXPECT_EQ(Real(1000.046875f), "1000.04688");
  EXPECT_EQ(Real(-1000.015625f), "-1000.01562");
}

// Ties are judged on sixteen digits, not on the exact value: these floats lie
// just off a tie that their sixteen digits show as exact.
TEST(SchreibeReal, MittenNachSechzehnZiffernBeurteilt) {
  EXPECT_EQ(Real(std::bit_cast<float>(0x3480428Au)), "2.38902714E-07");  // 2.3890271450000000186e-07
  EXPECT_EQ(Real(std::bit_cast<float>(0x383CC043u)), "4.50017506E-05");  // 4.5001750549999997020e-05
}

TEST(SchreibeReal, NichtEndlich) {
  EXPECT_EQ(Real(kInf), "Inf");
  EXPECT_EQ(Real(-kInf), "-Inf");
  EXPECT_EQ(Real(kNaN), "NaN");
  EXPECT_EQ(Real(-kNaN), "-NaN");
}

TEST(SchreibeGanzzahlfeld, RechtsbuendigOderSterne) {
  EXPECT_EQ(Ganzzahlfeld(4, 7), "   7");
  EXPECT_EQ(Ganzzahlfeld(4, -12), " -12");
  EXPECT_EQ(Ganzzahlfeld(4, 12345), "****");
  EXPECT_EQ(Ganzzahlfeld(4, 9999), "9999");
  EXPECT_EQ(Ganzzahlfeld(4, -999), "-999");
  EXPECT_EQ(Ganzzahlfeld(4, -1000), "****");
  EXPECT_EQ(Ganzzahlfeld(1, 0), "0");
  EXPECT_EQ(Ganzzahlfeld(11, std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

struct FeldCase {
  int breite;
  int dezimalen;
  float wert;
  const char* text;
};

TEST(SchreibeFestkommafeld, RundetAufDieLetzteDezimaleMittenZurGeraden) {
  const FeldCase cases[] = {
      {9, 0, 1000.0f, "    1000."},
      {9, 0, 0.4f, "       0."},
      {9, 0, 0.5f, "       0."},  // tie with no digit kept
      {9, 0, 1.5f, "       2."},
      {9, 0, 2.5f, "       2."},
      {9, 0, 3.5f, "       4."},
      {9, 0, -0.5f, "       0."},
      {9, 0, -1.5f, "      -2."},
      {9, 0, 0.0f, "       0."},
      {9, 0, 8388607.5f, " 8388608."},  // last float with a fraction
      {9, 0, 8388609.0f, " 8388609."},
      {9, 0, 1.0e7f, "10000000."},
      {9, 0, 12345678.0f, "12345678."},
      {9, 0, -1234567.0f, "-1234567."},
      {7, 2, 12.345f, "  12.35"},
      {7, 2, 0.125f, "   0.12"},
      {7, 2, 0.375f, "   0.38"},
      {7, 2, -0.004f, "   0.00"},
      {7, 2, -0.006f, "  -0.01"},
      {7, 2, -0.0f, "   0.00"},
      {7, 2, 9999.99f, "9999.99"},
      {7, 2, -999.99f, "-999.99"},
      {7, 2, 1.0e-30f, "   0.00"},
      {7, 2, -std::numeric_limits<float>::denorm_min(), "   0.00"},
      {12, 8, 0.123456789f, "  0.12345679"},
  };
  for (const FeldCase& c : cases)
    EXPECT_EQ(Feld(c.breite, c.dezimalen, c.wert), c.text) << c.wert << " d=" << c.dezimalen;
}

TEST(SchreibeFestkommafeld, SterneWennZuBreit) {
  const FeldCase cases[] = {
      {7, 2, 10000.0f, "*******"},
      {7, 2, 9999.996f, "*******"},  // rounds up to 10000.00
      {7, 2, -1000.0f, "*******"},
      {7, 2, -999.996f, "*******"},
      {9, 0, 99999999.0f, "*********"},  // the float is 1e8: 10 characters
      {9, 0, -12345678.0f, "*********"},
      {9, 0, 3.0e38f, "*********"},
      {2, 2, 0.25f, "**"},
  };
  for (const FeldCase& c : cases)
    EXPECT_EQ(Feld(c.breite, c.dezimalen, c.wert), c.text) << c.wert << " d=" << c.dezimalen;
}

TEST(SchreibeFestkommafeld, FuehrendeNullWeichtZuerst) {
  EXPECT_EQ(Feld(4, 2, 0.25f), "0.25");
  EXPECT_EQ(Feld(3, 2, 0.25f), ".25");
  EXPECT_EQ(Feld(4, 2, -0.25f), "-.25");
  EXPECT_EQ(Feld(1, 0, 0.0f), ".");
}

// Beyond nine significant digits every further position is 0.
TEST(SchreibeFestkommafeld, HoechstensNeunGueltigeZiffern) {
  EXPECT_EQ(Feld(12, 0, 1234567936.0f), " 1234567940.");
  EXPECT_EQ(Feld(12, 3, 1234567.5f), " 1234567.500");
  EXPECT_EQ(Feld(12, 3, 1234567.125f), " 1234567.120");  // tie at the ninth digit
  EXPECT_EQ(Feld(14, 12, 0.1f), "0.100000001000");
  EXPECT_EQ(Feld(12, 1, 99999992.0f), "  99999992.0");
}

TEST(SchreibeFestkommafeld, NichtEndlichLinksbuendig) {
  EXPECT_EQ(Feld(7, 2, kInf), "Inf    ");
  EXPECT_EQ(Feld(7, 2, -kInf), "-Inf   ");
  EXPECT_EQ(Feld(9, 0, kNaN), "NaN      ");
  EXPECT_EQ(Feld(9, 0, -kNaN), "-NaN     ");
  EXPECT_EQ(Feld(3, 2, -kInf), "***");
  EXPECT_EQ(Feld(3, 2, kNaN), "NaN");
}

}  // namespace

namespace {

// The fields of the grid-record prefix against the way they were written
// before their fast paths: the same bytes from the general routines and from
// their fixed-width forms, for the integers and floats the fields meet. In
// the test suite a sample of every width's domain; with
// --gtest_also_run_disabled_tests every int and every float, on every core.
// Each check returns what differs, empty when nothing does.
template <int breite, int dezimalen>
std::string AbweichungFestkomma(float wert) {
  char allgemein[breite], fest[breite], alt[breite];
  SchreibeFestkommafeld(allgemein, breite, dezimalen, wert);
  SchreibeFestkommafeld<breite, dezimalen>(fest, wert);
  referenz::SchreibeFestkommafeld(alt, breite, dezimalen, wert);
  const std::string erwartet(alt, breite), a(allgemein, breite), f(fest, breite);
  if (a == erwartet && f == erwartet) return {};
  return "float bits " + std::to_string(std::bit_cast<std::uint32_t>(wert)) + " in " + std::to_string(breite) +
         "." + std::to_string(dezimalen) + ": '" + a + "' and '" + f + "', expected '" + erwartet + "'";
}

std::string AbweichungGanzzahl(std::int32_t wert) {
  char allgemein[4], fest[4], alt[4];
  SchreibeGanzzahlfeld(allgemein, 4, wert);
  SchreibeGanzzahlfeld<4>(fest, wert);
  referenz::SchreibeGanzzahlfeld(alt, 4, wert);
  const std::string erwartet(alt, 4), a(allgemein, 4), f(fest, 4);
  if (a == erwartet && f == erwartet) return {};
  return std::to_string(wert) + ": '" + a + "' and '" + f + "', expected '" + erwartet + "'";
}

std::string Abweichung(std::uint32_t bits) {
  const float wert = std::bit_cast<float>(bits);
  std::string a = AbweichungFestkomma<7, 2>(wert);
  if (a.empty()) a = AbweichungFestkomma<9, 0>(wert);
  if (a.empty()) a = AbweichungGanzzahl(static_cast<std::int32_t>(bits));
  return a;
}

// Every schritt-th bit pattern.
void VergleicheMitReferenz(std::uint64_t schritt) {
  for (const std::string& befund :
       AufAllenKernen(std::uint64_t{1} << 32, schritt, [](std::uint64_t n) { return Abweichung(static_cast<std::uint32_t>(n)); }))
    EXPECT_EQ(befund, "");
}

TEST(Zahlfelder, WieDieReferenz) {
  VergleicheMitReferenz(997);
  // Every value near the fields' limits and every index a grid can have.
  for (std::int32_t n = -20000; n <= 20000; ++n) ASSERT_EQ(AbweichungGanzzahl(n), "");
  // The floats around the ties of the fields, where rounding decides, and
  // around their limits.
  for (std::int32_t k = -100000; k <= 1000000; k += 7) {
    float wert = (static_cast<float>(k) + 0.5f) / 100.0f;
    for (int schritt = 0; schritt < 3; ++schritt) wert = std::nextafter(wert, -kInf);
    for (int schritt = 0; schritt < 7; ++schritt, wert = std::nextafter(wert, kInf))
      ASSERT_EQ((AbweichungFestkomma<7, 2>(wert)), "");
  }
  for (float grenze : {0.5f, 1.5f, 9999.995f, 99999.99f, 1e7f, 1e8f, 1e9f}) {
    for (float wert : {grenze, -grenze}) {
      for (int schritt = 0; schritt < 3; ++schritt) wert = std::nextafter(wert, -kInf);
      for (int schritt = 0; schritt < 7; ++schritt, wert = std::nextafter(wert, kInf)) {
        ASSERT_EQ((AbweichungFestkomma<7, 2>(wert)), "");
        ASSERT_EQ((AbweichungFestkomma<9, 0>(wert)), "");
      }
    }
  }
}

TEST(Zahlfelder, DISABLED_JedeZahlWieDieReferenz) { VergleicheMitReferenz(1); }

}  // namespace
