/*
 * Tests the smoothing of the collar, a band of width K along the four edges of a grid, against a
 * plain reference and against values worked out by hand. Gitter builds a grid from a height
 * function, GlaetteKragen changes it in place over P passes, and the results are read from H and
 * Hmod. A pass smooths along the rows of the lower and upper bands first, then along the columns
 * of the left and right ones. Several tests therefore keep the rows constant or stay clear of the
 * column bands, to see one stage alone. Whole fields are compared by bits.
 */
#include "smoothing/kragenglaettung.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "smoothing/glaettung_referenz.h"

namespace {

// A grid with H(i, j) = hoehe(i, j) everywhere, halo included.
template <class Hoehe>
Gitterfelder Gitter(std::int32_t nx, std::int32_t ny, Hoehe hoehe) {
  Gitterfelder f;
  ErzeugeGitterfelder(f, nx, ny, 0);
  for (int j = -1; j <= ny + 2; ++j) {
    for (int i = -1; i <= nx + 2; ++i) f.H(i, j) = hoehe(i, j);
  }
  return f;
}

// Bits rather than == make 0 and -0 differ; two NaNs count as equal whatever their sign, which has
// a test of its own.
bool GleicheBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

testing::AssertionResult GleicheBits(const Gitterfelder& a, const Feld& fa, const Feld& fb) {
  for (int j = -1; j <= a.Ny + 2; ++j) {
    for (int i = -1; i <= a.Nx + 2; ++i) {
      if (!GleicheBits(fa(i, j), fb(i, j))) {
        return testing::AssertionFailure() << "(" << i << ", " << j << "): " << fa(i, j) << " vs " << fb(i, j);
      }
    }
  }
  return testing::AssertionSuccess();
}

// The core is what lies beyond the K outer rows and columns on each side: Nx = 50, Ny = 44 and K =
// 12 leave i = 13 to 38 and j = 13 to 32. With Nx = 2 K it is empty.
bool ImKern(const Gitterfelder& f, int K, int i, int j) { return KernDerGlaettung(f.Nx, f.Ny, K).enthaelt(i, j); }

// Hmod is defined in the collar and the halo only.
testing::AssertionResult GleicheBitsAusserKern(const Gitterfelder& a, int K, const Feld& fa, const Feld& fb) {
  for (int j = -1; j <= a.Ny + 2; ++j) {
    for (int i = -1; i <= a.Nx + 2; ++i) {
      if (!ImKern(a, K, i, j) && !GleicheBits(fa(i, j), fb(i, j))) {
        return testing::AssertionFailure() << "(" << i << ", " << j << "): " << fa(i, j) << " vs " << fb(i, j);
      }
    }
  }
  return testing::AssertionSuccess();
}

// Mixed magnitudes and signs, now and then a non-finite value or a signed zero.
float Zufallshoehe(std::mt19937& zufall) {
  // Five of 1024 draws give a special value, 1e-42 being subnormal. Plain remainders of mt19937
  // give the same sequence on every platform, which the standard distributions do not promise.
  switch (zufall() % 1024) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -std::numeric_limits<float>::infinity();
    case 3: return -0.0f;
    case 4: return 1e-42f;
  }
  const float mantisse = static_cast<float>(zufall() % 10'000'000) / 4096.0f;
  const float wert = std::ldexp(mantisse, static_cast<int>(zufall() % 41) - 20);
  return zufall() % 2 ? -wert : wert;
}

TEST(GlaetteKragen, GleichtDemSchlichtenDurchlaufBitFuerBit) {
  struct Fall {
    int nx, ny, K, P;
  };
  std::vector<Fall> faelle = {
      {20, 20, 10, 1},  {20, 20, 10, 40}, {21, 20, 10, 13}, {20, 47, 10, 3},  {98, 98, 49, 2},
      {98, 131, 49, 5}, {117, 98, 49, 1}, {60, 34, 17, 40}, {40, 64, 20, 10}, {33, 30, 15, 25},
  };
  std::mt19937 zufall(20240611);
  for (int n = 0; n < 12; ++n) {
    // K runs from 10 to 49 and the extents from 2 K to 2 K + 24, so opposite bands may meet but do
    // not overlap.
    const int K = 10 + static_cast<int>(zufall() % 40);
    faelle.push_back({2 * K + static_cast<int>(zufall() % 25), 2 * K + static_cast<int>(zufall() % 25), K,
                      1 + static_cast<int>(zufall() % 40)});
  }
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << "Nx " << fall.nx << " Ny " << fall.ny << " K " << fall.K << " P " << fall.P);
    // The heights are drawn once and kept: two grids filled straight from the generator would
    // differ.
    std::vector<float> werte(static_cast<std::size_t>(fall.nx + 4) * (fall.ny + 4));
    for (float& wert : werte) wert = Zufallshoehe(zufall);
    auto aus_werten = [&](int i, int j) { return werte[(i + 1) + (j + 1) * (fall.nx + 4)]; };
    Gitterfelder erwartet = Gitter(fall.nx, fall.ny, aus_werten);
    Gitterfelder f = Gitter(fall.nx, fall.ny, aus_werten);
    GlaetteKragenReferenz(erwartet, fall.K, fall.P);
    GlaetteKragen(f, fall.K, fall.P);
    EXPECT_TRUE(GleicheBits(f, f.H, erwartet.H));
    EXPECT_TRUE(GleicheBitsAusserKern(f, fall.K, f.Hmod, erwartet.Hmod));
  }
}

TEST(GlaetteKragen, KonstantesFeldBleibtKonstant) {
  // 3e38 is close to the largest float and 1e-42 is subnormal, so an overflow or a flush to zero
  // on the way would show; -0 must keep its sign.
  for (const float wert : {100.0f, -1234.5678f, 1e-30f, 3e38f, -0.0f, 1e-42f}) {
    SCOPED_TRACE(wert);
    Gitterfelder f = Gitter(31, 24, [&](int, int) { return wert; });
    GlaetteKragen(f, 10, 25);
    Gitterfelder konstant = Gitter(31, 24, [&](int, int) { return wert; });
    EXPECT_TRUE(GleicheBits(f, f.H, konstant.H));
    EXPECT_TRUE(GleicheBitsAusserKern(f, 10, f.Hmod, konstant.H));
  }
}

TEST(GlaetteKragen, KernBehaeltSeineBitsAuchNichtEndlich) {
  std::mt19937 zufall(7);
  auto hoehe = [&](int, int) { return Zufallshoehe(zufall); };
  Gitterfelder f = Gitter(50, 44, hoehe);
  f.H(20, 20) = std::numeric_limits<float>::quiet_NaN();
  f.H(13, 32) = std::numeric_limits<float>::infinity();
  f.H(38, 13) = -std::numeric_limits<float>::infinity();
  // The heights come from a running generator and H is smoothed in place, so this copy is the only
  // record of the start. Its rows are 50 + 4 = 54 long.
  std::vector<float> vorher(f.H.data(), f.H.data() + f.H.size());
  GlaetteKragen(f, 12, 30);
  for (int j = 13; j <= 32; ++j) {
    for (int i = 13; i <= 38; ++i) {
      ASSERT_TRUE(ImKern(f, 12, i, j));
      EXPECT_TRUE(GleicheBits(f.H(i, j), vorher[(i + 1) + (j + 1) * 54])) << i << ", " << j;
    }
  }
}

// The sign of every NaN the smoothing makes follows one rule, whatever the
// compiler and machine: the first NaN operand of an operation in the
// formula's written order, (0.25 a + 0.5 x) + 0.25 b and then c x + s w,
// gives its sign (so a NaN x always gives its own, through c x); a NaN made
// from numbers (infinity minus infinity, zero times infinity, as c x is
// next to the halo, where c = 0) has it clear.
// Elements of rows 1 (w = 1) and 2 (w = 0.9) outside the column bands, each
// with its neighbours a and b, after one pass.
TEST(GlaetteKragen, NaNHabenDasVorzeichenDerRegel) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Fall {
    int j;
    float a, x, b;
    float erwartet;  // a NaN stands for one of that sign
  };
  const Fall faelle[] = {
      {1, -kNaN, 1, kNaN, -kNaN},   {1, kNaN, 1, -kNaN, kNaN},    {1, 1, -kNaN, kNaN, -kNaN},
      {1, kNaN, -kNaN, 1, -kNaN},   {1, kInf, 1, -kInf, kNaN},    {1, -kInf, 1, kInf, kNaN},
      {1, 1, kInf, 1, kNaN},        {1, 1, -kInf, 1, kNaN},       {2, 1, -kInf, 1, -kInf},
      {2, 1, -kNaN, 1, -kNaN},      {2, -kInf, 1, kInf, kNaN},    {2, kNaN, 1, 1, kNaN},
      {2, 1, 1, -kNaN, -kNaN},      {2, kInf, 1, 1, kInf},        {1, 1, 2, 3, 2},
  };
  // In one pass an element sees only its direct neighbours, so cases five columns apart do not
  // touch. The 15 cases take columns 13 to 83, clear of the column bands, which end at 10 and
  // start again at 91.
  constexpr int K = 10, nx = 100, abstand = 5;
  Gitterfelder f = Gitter(nx, 30, [](int, int) { return 1.0f; });
  for (std::size_t n = 0; n < std::size(faelle); ++n) {
    const int i = K + 3 + abstand * static_cast<int>(n);
    ASSERT_LT(i + 1, nx - K);
    f.H(i - 1, faelle[n].j) = faelle[n].a;
    f.H(i, faelle[n].j) = faelle[n].x;
    f.H(i + 1, faelle[n].j) = faelle[n].b;
  }
  GlaetteKragen(f, K, 1);
  for (std::size_t n = 0; n < std::size(faelle); ++n) {
    const Fall& fall = faelle[n];
    const float wert = f.H(K + 3 + abstand * static_cast<int>(n), fall.j);
    EXPECT_EQ(std::isnan(wert), std::isnan(fall.erwartet)) << "case " << n << ": " << wert;
    EXPECT_EQ(std::signbit(wert), std::signbit(fall.erwartet)) << "case " << n << ": " << wert;
    if (!std::isnan(fall.erwartet)) {
      EXPECT_EQ(wert, fall.erwartet) << "case " << n;
    }
  }
}

TEST(GlaetteKragen, HaloWiederholtNachJedemDurchlaufDasNaechsteInnere) {
  for (const int P : {1, 4}) {
    SCOPED_TRACE(P);
    std::mt19937 zufall(P);
    Gitterfelder f = Gitter(37, 29, [&](int, int) { return static_cast<float>(zufall() % 100000) / 7.0f; });
    GlaetteKragen(f, 11, P);
    const int nx = f.Nx;
    const int ny = f.Ny;
    EXPECT_TRUE(GleicheBitsAusserKern(f, 11, f.H, f.Hmod));
    for (int j = -1; j <= ny + 2; ++j) {
      EXPECT_TRUE(GleicheBits(f.H(-1, j), f.H(1, j)) && GleicheBits(f.H(0, j), f.H(1, j))) << j;
      EXPECT_TRUE(GleicheBits(f.H(nx + 2, j), f.H(nx, j)) && GleicheBits(f.H(nx + 1, j), f.H(nx, j))) << j;
    }
    // Both loops run over the halo as well, which settles the corners: H(-1, -1) equals H(-1, 1),
    // and that equals H(1, 1).
    for (int i = -1; i <= nx + 2; ++i) {
      EXPECT_TRUE(GleicheBits(f.H(i, -1), f.H(i, 1)) && GleicheBits(f.H(i, 0), f.H(i, 1))) << i;
      EXPECT_TRUE(GleicheBits(f.H(i, ny + 2), f.H(i, ny)) && GleicheBits(f.H(i, ny + 1), f.H(i, ny))) << i;
    }
    EXPECT_EQ(f.H(-1, -1), f.H(1, 1));
    EXPECT_EQ(f.H(nx + 2, ny + 2), f.H(nx, ny));
  }
}

TEST(GlaetteKragen, PunktZwischenNiedrigerenNachbarn) {
  Gitterfelder f = Gitter(30, 30, [](int i, int j) { return i == 15 && j == 2 ? 120.0f : 100.0f; });
  GlaetteKragen(f, 10, 1);
  // s = 25 + 60 + 25 = 110, and w = 0.9 in row 2 gives 0.1 * 120 + 0.9 * 110 = 111. Column 15 lies
  // outside the column bands, so this is the row stage alone.
  EXPECT_EQ(f.Hmod(15, 2), 111.0f);
}

TEST(GlaetteKragen, WechselndeZeilenWerdenNachAbstandGedaempft) {
  auto hoehe = [](int i, int j) { return j >= 1 && j <= 10 ? (i % 2 != 0 ? 90.0f : 110.0f) : 100.0f; };
  Gitterfelder f = Gitter(30, 30, hoehe);
  GlaetteKragen(f, 10, 1);
  struct Zeile {
    int j;
    float ungerade, gerade;
  };
  // At the points checked s is 100, and w falls from 1 in row 1 by 0.1 a row to 0.1 in row 10: 0.9
  // * 90 + 0.1 * 100 = 91.
  for (const Zeile z : {Zeile{1, 100, 100}, Zeile{2, 99, 101}, Zeile{10, 91, 109}}) {
    for (int i = 11; i <= 20; ++i) EXPECT_EQ(f.Hmod(i, z.j), i % 2 != 0 ? z.ungerade : z.gerade) << i << ", " << z.j;
  }
}

TEST(GlaetteKragen, SpaltenendeNimmtSichSelbstAlsAeusserenNachbarn) {
  // Rows 1 and 2 are constant, so the row stage keeps them; the file's rows
  // -1 and 0 must not reach the column stage.
  Gitterfelder f = Gitter(24, 24, [](int, int j) { return j <= 0 ? 1000.0f : j == 1 ? 8.0f : 16.0f; });
  GlaetteKragen(f, 10, 1);
  // This is 10; with the halo's 1000 as outer neighbour it would be 250 + 4 + 4 = 258.
  EXPECT_EQ(f.H(1, 1), 0.75f * 8 + 0.25f * 16);
}

TEST(GlaetteKragen, GewichtNebenDemHaloIstBeiNeunundvierzigNichtEins) {
  // w = 1 - 2^-53 and c = 2^-53 at d = 1: s = 1 + 2^-24 is a tie that the
  // pure filter rounds to 1, while c*x = 2^-49 tips it upwards.
  Gitterfelder f = Gitter(100, 98, [](int i, int j) {
    if (j != 1) return 0.0f;
    return i == 49 ? -28.0f : i == 50 ? 16.0f : i == 51 ? 0x1p-22f : 0.0f;
  });
  ASSERT_EQ(static_cast<float>(1 + 0x1p-24), 1.0f);
  GlaetteKragen(f, 49, 1);
  // Here s = -7 + 8 + 2^-24 from the neighbours -28 and 2^-22 and the point's own 16. Treating c
  // as zero at d = 1 would give exactly 1.
  EXPECT_EQ(f.Hmod(50, 1), 1 + 0x1p-23f);
}

TEST(GlaetteKragen, BaenderTreffenSichOhneKern) {
  // Constant rows survive the row stage; the columns alternate along y.
  Gitterfelder f = Gitter(20, 20, [](int, int j) { return j % 2 != 0 ? 90.0f : 110.0f; });
  GlaetteKragen(f, 10, 1);
  // Columns 1 and 20 have w = 1, while 10 and 11 are each tenth from their own edge with w = 0.1,
  // hence 0.9 * 90 + 0.1 * 100 = 91. Rows 1 and 20 are left out because a column's end is its own
  // outer neighbour.
  for (int j = 2; j <= 19; ++j) {
    const bool ungerade = j % 2 != 0;
    EXPECT_EQ(f.H(1, j), 100.0f) << j;
    EXPECT_EQ(f.H(20, j), 100.0f) << j;
    EXPECT_EQ(f.H(10, j), ungerade ? 91.0f : 109.0f) << j;
    EXPECT_EQ(f.H(11, j), ungerade ? 91.0f : 109.0f) << j;
  }
}

TEST(GlaetteKragen, NurDerDateihaloAnDenEndenDerZeilenbaenderZaehlt) {
  constexpr int kN = 24;
  constexpr int K = 10;
  auto grundfeld = [](int i, int j) { return static_cast<float>((i * 37 + j * 101) % 211); };
  Gitterfelder basis = Gitter(kN, kN, grundfeld);
  GlaetteKragen(basis, K, 2);
  for (int j = -1; j <= kN + 2; ++j) {
    for (int i = -1; i <= kN + 2; ++i) {
      if (i >= 1 && i <= kN && j >= 1 && j <= kN) continue;
      Gitterfelder f = Gitter(kN, kN, grundfeld);
      // Large enough to show even at the smallest weight: row 10 still takes in 0.1 * 0.25 * 1e6 =
      // 25000.
      f.H(i, j) += 1e6f;
      GlaetteKragen(f, K, 2);
      // Only the row stage of the first pass reads the file's halo, at i = 0 and 25 in rows 1 to
      // 10 and 15 to 24. The comparison includes the halo, so a changed value that does not count
      // must also have been overwritten.
      const bool zaehlt = (i == 0 || i == kN + 1) && (j <= K || j > kN - K) && j >= 1 && j <= kN;
      EXPECT_EQ(!GleicheBits(f, f.H, basis.H), zaehlt) << "(" << i << ", " << j << ")";
    }
  }
}

}  // namespace
