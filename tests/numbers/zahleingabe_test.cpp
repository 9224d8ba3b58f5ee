#include "numbers/zahleingabe.h"

#include <gtest/gtest.h>

#include "auf_allen_kernen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

constexpr std::int32_t kIntUntouched = 4711;
constexpr float kRealUntouched = 47.11f;

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The reference for correct rounding: the C library's double, then a float cast.
float ViaDouble(const std::string& text) {
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

struct IntCase {
  std::string_view text;
  std::int32_t expected;
};

TEST(ZahleingabeGanzzahl, LiestGueltigeWoerter) {
  const IntCase cases[] = {
      {"12", 12},
      {"+12", 12},
      {"0012", 12},
      {"  -7", -7},
      {"-0", 0},
      {"", 0},
      {"+", 0},
      {"-", 0},
      {"000", 0},
      {"   ", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"-00000000000000000000002147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases) {
    std::int32_t wert = kIntUntouched;
    Zahlfehler fehler{};
    EXPECT_TRUE(LeseGanzzahl(c.text, wert, fehler)) << '"' << c.text << '"';
    EXPECT_EQ(wert, c.expected) << '"' << c.text << '"';
  }
}

struct ErrorCase {
  std::string_view text;
  Fehlerart art;
  std::size_t stelle;  // checked only for ZeichenInZahl
};

TEST(ZahleingabeGanzzahl, WeistMitArtUndStelleAb) {
  const ErrorCase cases[] = {
      {"12.0", Fehlerart::ZeichenInZahl, 2},
      {"1e3", Fehlerart::ZeichenInZahl, 1},
      {"12a", Fehlerart::ZeichenInZahl, 2},
      {"1-2", Fehlerart::ZeichenInZahl, 1},
      {"+-1", Fehlerart::ZeichenInZahl, 1},
      {"12 ", Fehlerart::ZeichenInZahl, 2},
      {"- 5", Fehlerart::ZeichenInZahl, 1},
      {"\t5", Fehlerart::ZeichenInZahl, 0},
      {"2147483648", Fehlerart::GanzzahlBereich, 0},
      {"-2147483649", Fehlerart::GanzzahlBereich, 0},
      {"99999999999999999999999999999999", Fehlerart::GanzzahlBereich, 0},
      // A bad character counts even after a run of digits past the range.
      {"99999999999999999999x", Fehlerart::ZeichenInZahl, 20},
  };
  for (const auto& c : cases) {
    std::int32_t wert = kIntUntouched;
    Zahlfehler fehler{};
    EXPECT_FALSE(LeseGanzzahl(c.text, wert, fehler)) << '"' << c.text << '"';
    EXPECT_EQ(wert, kIntUntouched) << '"' << c.text << '"';
    EXPECT_EQ(fehler.art, c.art) << '"' << c.text << '"';
    if (c.art == Fehlerart::ZeichenInZahl) {
      EXPECT_EQ(fehler.stelle, c.stelle) << '"' << c.text << '"';
    }
  }
}

struct RealCase {
  std::string_view text;
  float expected;
};

void ExpectReads(std::string_view text, float expected) {
  float wert = kRealUntouched;
  Zahlfehler fehler{};
  ASSERT_TRUE(LeseReal(text, wert, fehler)) << '"' << text << "\" stelle " << fehler.stelle;
  EXPECT_EQ(Bits(wert), Bits(expected)) << '"' << text << "\" read as " << wert;
}

TEST(ZahleingabeReal, LiestDieFormen) {
  const RealCase cases[] = {
      {"5", 5.0f},
      {"5.", 5.0f},
      {".5e1", 5.0f},
      {"0.5D1", 5.0f},
      {"50-1", 5.0f},
      {"0.5q+1", 5.0f},
      {"500E-2", 5.0f},
      {"1.5-3", 0.0015f},
      {"1.5e3", 1500.0f},
      {"   12 345", 12345.0f},
      {" - 1 . 5 e + 3 ", -1500.0f},
      {"1234", 1234.0f},
      {"-.5", -0.5f},
      {"+5", 5.0f},
      {"0.1", 0.1f},
      {"1e-1", 0.1f},
      {"0.000000000000000000000000001234", 1.234e-27f},
      {"1000000000000", 1e12f},
      {"", 0.0f},
      {"         ", 0.0f},
      {"-0", -0.0f},
      {"-0.0e99999999999999999999999", -0.0f},
      {"1e-99999999999999999999999", 0.0f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"-3.4028235e38", -std::numeric_limits<float>::max()},
      {"3.402823567e38", std::numeric_limits<float>::max()},  // just below the overflow edge
  };
  for (const auto& c : cases) ExpectReads(c.text, c.expected);
}

TEST(ZahleingabeReal, BehaeltNurZehnGueltigeZiffern) {
  // 16777217 lies halfway between two floats: the dropped 1 must not tip it.
  ExpectReads("16777217.001", 16777216.0f);
  ExpectReads("16777217.01", 16777218.0f);

  const RealCase same_as_truncated[] = {
      {"1.23456789019", ViaDouble("1.234567890")},
      {"12345678901", ViaDouble("12345678900")},
      {"0.000123456789019e3", ViaDouble("0.123456789")},
      {"123456789012345e20", ViaDouble("1234567890e25")},
  };
  for (const auto& c : same_as_truncated) ExpectReads(c.text, c.expected);
}

TEST(ZahleingabeReal, RundetAufDoubleDannAufFloat) {
  // Each value rounds to a float midpoint in double, which then goes to even;
  // rounding straight to float would go the other way. Exponents 25 and -11
  // take the exact path, 33 and -21 the library one.
  for (const std::string text :
       {"3.023785331e25", "3.185368809e-11", "2.688322195e33", "1.440403013e-21"}) {
    ASSERT_NE(ViaDouble(text), std::strtof(text.c_str(), nullptr)) << text;
    ExpectReads(text, ViaDouble(text));
  }
}

// The float division that the plain forms take where digits and power of
// ten are exact floats gives the bits of the double quotient rounded to
// float: every such pair, both signs.
TEST(ZahleingabeReal, FloatQuotientWieDoubleQuotient) {
  constexpr std::uint64_t kExakt = std::uint64_t{1} << 24;
  for (int nachkomma = 0; nachkomma <= 10; ++nachkomma) {
    const auto befunde = AufAllenKernen(kExakt, 4096, [&](std::uint64_t von) {
      for (std::uint64_t ziffern = von; ziffern < std::min(von + 4096, kExakt); ++ziffern)
        for (const bool negativ : {false, true})
          if (Bits(SchlichteReal(ziffern, nachkomma, negativ)) != Bits(SchlichteRealGenau(ziffern, nachkomma, negativ)))
            return std::to_string(ziffern) + "e-" + std::to_string(nachkomma) + (negativ ? " negative" : "");
      return std::string();
    });
    for (const std::string& befund : befunde) EXPECT_EQ(befund, "");
  }
}

TEST(ZahleingabeReal, StimmtUeberAlleExponentenMitDerBibliothekUeberein) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<std::uint64_t> mantissa(1, 9'999'999'999);
  std::uniform_int_distribution<int> exponent(-45, 38);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = std::to_string(mantissa(random)) + "e" + std::to_string(exponent(random));
    const float expected = ViaDouble(text);
    float wert = kRealUntouched;
    Zahlfehler fehler{};
    if (std::isinf(expected)) {
      EXPECT_FALSE(LeseReal(text, wert, fehler)) << text;
      EXPECT_EQ(fehler.art, Fehlerart::RealBereich) << text;
    } else {
      ExpectReads(text, expected);
    }
  }
}

TEST(ZahleingabeReal, LiestInfUndNan) {
  const float inf = std::numeric_limits<float>::infinity();
  const RealCase infinities[] = {{"INF", inf}, {"inf", inf}, {"+Inf", inf}, {" - i N f  ", -inf}};
  for (const auto& c : infinities) ExpectReads(c.text, c.expected);

  const struct {
    std::string_view text;
    bool negative;
  } nans[] = {{"NAN", false}, {"nan", false}, {"+NaN ", false}, {"-NaN", true}};
  for (const auto& c : nans) {
    float wert = kRealUntouched;
    Zahlfehler fehler{};
    ASSERT_TRUE(LeseReal(c.text, wert, fehler)) << c.text;
    EXPECT_TRUE(std::isnan(wert)) << c.text;
    EXPECT_EQ(std::signbit(wert), c.negative) << c.text;
  }
}

TEST(ZahleingabeReal, WeistMitArtUndStelleAb) {
  const ErrorCase cases[] = {
      {"\t5", Fehlerart::ZeichenInZahl, 0},
      {"5\t", Fehlerart::ZeichenInZahl, 1},
      {"1 2\t", Fehlerart::ZeichenInZahl, 3},
      {"12a", Fehlerart::ZeichenInZahl, 2},
      {"1,5", Fehlerart::ZeichenInZahl, 1},
      {".", Fehlerart::ZeichenInZahl, 0},
      {"+", Fehlerart::ZeichenInZahl, 0},
      {"  - ", Fehlerart::ZeichenInZahl, 2},
      {"e5", Fehlerart::ZeichenInZahl, 0},
      {"+.e5", Fehlerart::ZeichenInZahl, 2},
      {"--5", Fehlerart::ZeichenInZahl, 1},
      {"1e", Fehlerart::ZeichenInZahl, 1},
      {"1e+", Fehlerart::ZeichenInZahl, 2},
      {"1e+  ", Fehlerart::ZeichenInZahl, 2},
      {"1.5-", Fehlerart::ZeichenInZahl, 3},
      {"1e+-2", Fehlerart::ZeichenInZahl, 3},
      {"1.2.3", Fehlerart::ZeichenInZahl, 3},
      {"1e5.", Fehlerart::ZeichenInZahl, 3},
      {"1+2+3", Fehlerart::ZeichenInZahl, 3},
      {"1x5", Fehlerart::ZeichenInZahl, 1},
      {"INFINITY", Fehlerart::ZeichenInZahl, 3},
      {"IN", Fehlerart::ZeichenInZahl, 1},
      {"NANA", Fehlerart::ZeichenInZahl, 3},
      {"NUN", Fehlerart::ZeichenInZahl, 1},
      {"5INF", Fehlerart::ZeichenInZahl, 1},
      {"3.5e38", Fehlerart::RealBereich, 0},
      {"3.402823568e38", Fehlerart::RealBereich, 0},
      {"1e40", Fehlerart::RealBereich, 0},
      {"-1e40", Fehlerart::RealBereich, 0},
      {"1e400", Fehlerart::RealBereich, 0},
      {"1e99999999999999999999999", Fehlerart::RealBereich, 0},
  };
  for (const auto& c : cases) {
    float wert = kRealUntouched;
    Zahlfehler fehler{};
    EXPECT_FALSE(LeseReal(c.text, wert, fehler)) << '"' << c.text << '"';
    EXPECT_EQ(Bits(wert), Bits(kRealUntouched)) << '"' << c.text << '"';
    EXPECT_EQ(fehler.art, c.art) << '"' << c.text << '"';
    if (c.art == Fehlerart::ZeichenInZahl) {
      EXPECT_EQ(fehler.stelle, c.stelle) << '"' << c.text << '"';
    }
  }
}

}  // namespace

namespace {

// The fixed-width field readers against the plain readers they stand in for,
// which take the field's text after its leading blanks whole: the same
// verdict and the same value bits. Each field text is the n-th string over
// an alphabet of every kind of byte the readers tell apart (blank, the
// signs, the point, digits at both ends of their range, the bytes just
// beside it, a letter, a high byte); for the integer field with every byte.
template <typename T, std::size_t breite>
std::string AbweichungFeld(std::uint64_t n, std::string_view alphabet) {
  char feld[breite];
  for (char& c : feld) {
    c = alphabet.empty() ? static_cast<char>(n & 0xFF) : alphabet[n % alphabet.size()];
    n = alphabet.empty() ? n >> 8 : n / alphabet.size();
  }
  const auto zeige = [&] {
    std::string text = "'";
    text.append(feld, breite);
    return text += '\'';
  };
  T schnell{}, schlicht{};
  bool ok;
  std::size_t anfang = 0;
  while (anfang < breite && feld[anfang] == ' ') ++anfang;
  const std::string_view rest(feld + anfang, breite - anfang);
  if constexpr (std::is_same_v<T, float>) {
    ok = LeseRealfeld<breite>(feld, schnell);
    if (ok != (!rest.empty() && LeseSchlichteReal(rest, schlicht) == rest.size()) ||
        (ok && Bits(schnell) != Bits(schlicht)))
      return zeige();
  } else {
    ok = LeseGanzzahlfeld<breite>(feld, schnell);
    if (ok != (!rest.empty() && LeseSchlichteGanzzahl(rest, schlicht) == rest.size()) ||
        (ok && schnell != schlicht))
      return zeige();
  }
  return {};
}

constexpr std::string_view kFeldzeichen = " +-.0159/:e\xB5";

std::uint64_t Potenz(std::uint64_t basis, int exponent) {
  std::uint64_t p = 1;
  while (exponent-- > 0) p *= basis;
  return p;
}

template <typename T, std::size_t breite>
void VergleicheFeld(std::string_view alphabet) {
  const std::uint64_t anzahl = Potenz(alphabet.empty() ? 256 : alphabet.size(), breite);
  for (const std::string& befund :
       AufAllenKernen(anzahl, 1, [&](std::uint64_t n) { return AbweichungFeld<T, breite>(n, alphabet); }))
    EXPECT_EQ(befund, "");
}

// The widths the grid records use: 4 for the indices, 9 for YDX and YDY, 7
// for the height.
TEST(ZahleingabeFeld, WieDieSchlichtenLeser) {
  VergleicheFeld<std::int32_t, 4>(kFeldzeichen);
  VergleicheFeld<float, 7>(" -.0159x");
  VergleicheFeld<float, 9>(" +.09x");
}

TEST(ZahleingabeFeld, DISABLED_JedesFeldWieDieSchlichtenLeser) {
  VergleicheFeld<std::int32_t, 4>("");
  VergleicheFeld<float, 7>(kFeldzeichen);
  VergleicheFeld<float, 9>(kFeldzeichen);
}

}  // namespace

namespace {

// Realfeldgestalt against LeseRealfeld: whatever field it read before, it
// reads the next one as LeseRealfeld does (the same verdict and value bits).
// Every shape of field that LeseRealfeld reads (blanks, a sign, digits with
// at most one point; its digits 0 or 9) teaches the reader, which then reads
// that field with each column changed to each byte the readers tell apart,
// and the field with other digits in the same places. The bytes before a
// narrow field, which the reader loads but must not look at, vary too.
template <std::size_t breite>
std::string AbweichungGestalt(std::uint64_t n) {
  constexpr std::string_view kKoerper = "09.";
  constexpr std::string_view kTausch = " +-.0159x/:\xB5";
  constexpr std::string_view kDavor = " 9.\xFF";
  // n: the number of leading blanks, the sign, then the body in base 3.
  const std::size_t blanks = n % breite;
  n /= breite;
  const char vorzeichen = " +-"[n % 3];
  n /= 3;
  char puffer[8 + breite];
  std::memset(puffer, kDavor[n % kDavor.size()], 8);
  char* const feld = puffer + 8;
  std::size_t i = 0;
  for (; i < blanks; ++i) feld[i] = ' ';
  if (vorzeichen != ' ' && i < breite) feld[i++] = vorzeichen;
  for (; i < breite; ++i, n /= 3) feld[i] = kKoerper[n % 3];
  if (n != 0) return {};  // each body once
  float wert;
  if (!LeseRealfeld<breite>(feld, wert)) return {};

  const auto pruefe = [&](const char* zuvor, const char* danach) -> std::string {
    Realfeldgestalt<breite> gestalt;
    float a = kRealUntouched, b = kRealUntouched, c = kRealUntouched, d = kRealUntouched;
    gestalt.lies(zuvor, a);
    const bool ok = gestalt.lies(danach, b);
    if (ok == LeseRealfeld<breite>(danach, c) && (!ok || Bits(b) == Bits(c))) return {};
    std::string text = "'";
    text.append(danach, breite).append("' after '").append(zuvor, breite).append("': ");
    text.append(ok ? std::to_string(b) : "refused").append(" for ");
    return text.append(LeseRealfeld<breite>(danach, d) ? std::to_string(d) : "refused");
  };
  char anderes[8 + breite];
  std::memcpy(anderes, puffer, sizeof anderes);
  char* const zweites = anderes + 8;
  for (std::size_t k = 0; k < breite; ++k) {
    for (const char c : kTausch) {
      zweites[k] = c;
      if (std::string befund = pruefe(feld, zweites); !befund.empty()) return befund;
    }
    zweites[k] = feld[k];
  }
  // Other digits in the same places: every digit in every place over the
  // ten variants.
  for (unsigned variante = 0; variante < 10; ++variante) {
    unsigned z = variante;
    for (std::size_t k = 0; k < breite; ++k)
      if (feld[k] >= '0' && feld[k] <= '9') zweites[k] = static_cast<char>('0' + (z = (z * 7 + 3 + k) % 10));
    if (std::string befund = pruefe(feld, zweites); !befund.empty()) return befund;
  }
  return {};
}

template <std::size_t breite>
void VergleicheGestalt() {
  std::uint64_t anzahl = breite * 3 * 4;
  for (std::size_t k = 0; k < breite; ++k) anzahl *= 3;
  for (const std::string& befund :
       AufAllenKernen(anzahl, 1, [](std::uint64_t n) { return AbweichungGestalt<breite>(n); }))
    EXPECT_EQ(befund, "");
}

TEST(ZahleingabeFeld, GestaltWieLeseRealfeld) {
  VergleicheGestalt<1>();
  VergleicheGestalt<4>();
  VergleicheGestalt<7>();
  VergleicheGestalt<8>();
  VergleicheGestalt<9>();
}

}  // namespace
