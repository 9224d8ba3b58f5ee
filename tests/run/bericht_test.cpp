// What the smoothing did, band by band: numbers that can be worked out by
// hand on small grids.
#include "run/bericht.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "smoothing/kragenglaettung.h"

namespace {

constexpr std::int32_t K = 10;

// A grid of nx by ny interior points, every element (halo included) of
// height hoehe(i, j).
Gitterfelder Gitter(std::int32_t nx, std::int32_t ny, const std::function<float(int, int)>& hoehe) {
  Gitterfelder f;
  EXPECT_FALSE(ErzeugeGitterfelder(f, nx, ny, 0));
  for (int j = -1; j <= ny + 2; ++j)
    for (int i = -1; i <= nx + 2; ++i) f.H(i, j) = hoehe(i, j);
  return f;
}

Glaettungsbericht Bericht(Gitterfelder& f, std::int32_t P) {
  const Kragenbild vorher(f, K);
  GlaetteKragen(f, K, P);
  return vorher.bericht(f, P);
}

// A constant terrain: nothing moves, no wave; reductions are no numbers.
TEST(Bericht, KonstantesGelaendeIstUeberallNull) {
  Gitterfelder f = Gitter(40, 30, [](int, int) { return 437.5f; });
  const Glaettungsbericht b = Bericht(f, 20);
  const std::int64_t punkte[] = {10 * 40, 10 * 40, 10 * 10, 10 * 10};
  for (int band = 0; band < 4; ++band) {
    SCOPED_TRACE(b.baender[band].name);
    EXPECT_EQ(b.baender[band].punkte, punkte[band]);
    EXPECT_EQ(b.baender[band].groessteAenderung, 0);
    EXPECT_EQ(b.baender[band].mittlereAenderung, 0);
    EXPECT_EQ(b.baender[band].welleVorher, 0);
    EXPECT_EQ(b.baender[band].welleNachher, 0);
  }
  EXPECT_EQ(b.innenPunkte, 20 * 10);
  EXPECT_TRUE(b.innenUnveraendert);
  // The halo: every stored point outside the 40 by 30 interior ones.
  EXPECT_EQ(b.halo.punkte, 44 * 34 - 40 * 30);
  EXPECT_EQ(b.halo.groessteAenderung, 0);
  EXPECT_NE(BerichtAlsJson(b).find("\"halo\":{\"points\":296,\"max_change\":0,"), std::string::npos)
      << BerichtAlsJson(b);
  EXPECT_NE(BerichtAlsJson(b).find("\"wave_reduction_percent\":null"), std::string::npos);
}

// A wave of two grid intervals along the south boundary: in the K rows of
// the south band the heights alternate 90, 110 along x, elsewhere 100.
// Before: |a - 2x + b| / 4 = 40 / 4 = 10 at every south point; in the west
// and east bands only the first row above the south band sees it, with
// |110 - 200 + 100| / 4 = 2.5, a mean of 2.5 / (Ny - 2K). The north band
// is flat, and the smoothing spreads nothing that far.
TEST(Bericht, WelleAmSuedrandWirdGedaempft) {
  const int ny = 40;
  Gitterfelder f = Gitter(40, ny, [](int i, int j) {
    return j >= 1 && j <= K ? (i % 2 == 0 ? 90.0f : 110.0f) : 100.0f;
  });
  const Glaettungsbericht b = Bericht(f, 20);
  const Bandbericht& sued = b.baender[0];
  const Bandbericht& nord = b.baender[1];
  EXPECT_EQ(sued.welleVorher, 10);
  EXPECT_LT(sued.welleNachher, 1);
  EXPECT_GT(sued.groessteAenderung, 0);
  EXPECT_LE(sued.y, K + 1);  // a row of the band, numbered as in the file
  for (const int band : {2, 3}) EXPECT_EQ(b.baender[band].welleVorher, 2.5 / (ny - 2 * K)) << band;
  EXPECT_EQ(nord.groessteAenderung, 0);
  EXPECT_EQ(nord.welleVorher, 0);
  EXPECT_EQ(nord.welleNachher, 0);
  EXPECT_TRUE(b.innenUnveraendert);
  const std::string text = BerichtAlsText(b);
  EXPECT_NE(text.find("south          400"), std::string::npos) << text;
  EXPECT_NE(text.find("(untouched)"), std::string::npos) << text;
}

// A grid of exactly 2K rows has no rows between south and north: west and
// east have no points, and neither has the interior; their values are none
// (null in JSON, "-" in the table), not zeros at a made-up point.
TEST(Bericht, LeereBaenderHabenKeineWerte) {
  Gitterfelder f = Gitter(40, 2 * K, [](int i, int) { return i % 2 == 0 ? 90.0f : 110.0f; });
  const Glaettungsbericht b = Bericht(f, 20);
  for (const int band : {2, 3}) {
    EXPECT_EQ(b.baender[band].punkte, 0);
    EXPECT_TRUE(std::isnan(b.baender[band].groessteAenderung));
    EXPECT_TRUE(std::isnan(b.baender[band].mittlereAenderung));
  }
  EXPECT_EQ(b.innenPunkte, 0);
  const std::string json = BerichtAlsJson(b);
  EXPECT_NE(json.find("{\"name\":\"west\",\"points\":0,\"max_change\":null,\"max_change_x\":null,"
                      "\"max_change_y\":null,\"mean_change\":null,\"wave_before\":null,\"wave_after\":null,"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"interior\":{\"points\":0,\"max_change\":null}"), std::string::npos) << json;
  const std::string text = BerichtAlsText(b);
  EXPECT_NE(text.find("west             0               -     -     -            -                -       -"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("(untouched)"), std::string::npos) << text;
}

}  // namespace
