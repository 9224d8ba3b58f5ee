/*
 * Checks the fixed text prefix of a grid record in two ways: the free function against literal
 * texts, then the stateful formatter against that function, so the second test relies on the
 * first.
 */
#include "topo/zeilenanfang.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct PrefixCase {
  std::int32_t ix, iy;
  float ydx, ydy, hmod;
  const char* text;
};

TEST(FormatiereZeilenanfang, SechsunddreissigSpalten) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Ties go to the even digit (2500.5 gives 2500., 0.125 gives 0.12), and width counts after
  // rounding: 9999.995 becomes 10000.00, eight characters for seven columns, hence stars.
  const PrefixCase cases[] = {
      {0, 0, 1000.0f, 1000.0f, 12.345f, "   0   0     1000.     1000.   12.35"},
      {0, 10000, 1000.0f, 1000.0f, 12.345f, "   0****     1000.     1000.   12.35"},
      {0, 0, 1000.0f, 1000.0f, -1000.0f, "   0   0     1000.     1000. *******"},
      {5, 1000, 2500.5f, 3500.5f, 0.125f, "   51000     2500.     3500.    0.12"},
      {321, 47, 99999.6f, 12345678.0f, -999.99f, " 321  47   100000. 12345678. -999.99"},
      {1, 2, 123456789.0f, -0.4f, 9999.995f, "   1   2 *********        0. *******"},
      {1, 2, 0.0f, 0.0f, kNaN, "   1   2        0.        0. NaN    "},
  };
  for (const PrefixCase& c : cases) {
    // The extra character is a sentinel that shows a write past the prefix.
    std::string s(nZeilenanfang + 1, '#');
    FormatiereZeilenanfang(s.data(), c.ix, c.iy, c.ydx, c.ydy, c.hmod);
    EXPECT_EQ(s.back(), '#');
    s.pop_back();
    EXPECT_EQ(s, c.text);
  }
}

// Record after record, the y index, YDX and YDY are taken over from the
// previous prefix where they repeat: the same text as rendering each prefix
// on its own, also for values that do not fit.
TEST(Zeilenanfang, GemerkteSpaltenWieNeuGeschrieben) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Equal neighbours keep a column across an index change; -0.0 equals 0.0, while NaN differs even
  // from itself.
  const float werte[] = {1000.0f, 1000.0f, 2500.5f, -0.0f, 0.0f, kNaN, -kNaN, 123456789.0f, 3.5f};
  const std::int32_t zeilen[] = {0, 0, 7, 9999, 10000, -1, -999, -1000, 7};
  // Must outlive the loop, since it carries the columns from record to record.
  Zeilenanfang zeilenanfang;
  for (int n = 0; n < 2000; ++n) {
    // YDX holds for three records, while YDY's index alternates with n % 2, so reuse and rewriting
    // mix.
    const float ydx = werte[(n / 3) % std::size(werte)], ydy = werte[(n / 5 + n % 2) % std::size(werte)];
    const std::int32_t iy = zeilen[(n / 30) % std::size(zeilen)];
    std::string gemerkt(nZeilenanfang, '#'), einzeln(nZeilenanfang, '#');
    zeilenanfang.formatiere(gemerkt.data(), n % 30, iy, ydx, ydy, 0.01f * static_cast<float>(n));
    FormatiereZeilenanfang(einzeln.data(), n % 30, iy, ydx, ydy, 0.01f * static_cast<float>(n));
    ASSERT_EQ(gemerkt, einzeln) << n;
  }
}

}  // namespace
