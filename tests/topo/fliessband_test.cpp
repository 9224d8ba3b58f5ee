// The pipeline finishes every block once, in file order, with what its work
// left in its place, whatever the number of threads and however many of
// them can be started or get room for their place; a failure of the work or
// of the finishing surfaces in that block's turn, after every block before
// it and before any after it.
#include "topo/fliessband.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "systemeingriff.h"

namespace {

constexpr std::size_t kBloecke = 200;

struct Fall {
  unsigned threads;
  unsigned startbar;                  // threads the system is taken to grant
  std::int64_t scheitertBeim = -1;    // the block whose finishing throws
  std::int64_t arbeitWirft = -1;      // the block whose work throws
  std::int64_t ohnePlatzAb = -1;      // places from this one on get no room (two for each thread)
};

void PrintTo(const Fall& f, std::ostream* os) {
  *os << f.threads << " threads, " << f.startbar << " startable, finishing fails at " << f.scheitertBeim
      << ", work throws at " << f.arbeitWirft << ", no room from place " << f.ohnePlatzAb;
}

class FliessbandTest : public testing::TestWithParam<Fall> {};

TEST_P(FliessbandTest, JederBlockEinmalInDateifolge) {
  const Fall f = GetParam();
  Systemeingriff eingriff;
  eingriff.threadgrenze(f.startbar);
  std::vector<std::size_t> nummerAmPlatz(kHoechstensThreads * kPlaetzeJeThread);
  std::vector<std::uint64_t> ergebnisAmPlatz(kHoechstensThreads * kPlaetzeJeThread);
  std::vector<std::size_t> abgeschlossen;
  bool geworfen = false, gelaufen = false;
  Fliessband band(f.threads, kBloecke);
  ASSERT_LE(band.plaetze(), nummerAmPlatz.size());
  try {
    gelaufen = band.laufe(
        [&](std::size_t platz) {
          if (f.ohnePlatzAb >= 0 && platz >= static_cast<std::size_t>(f.ohnePlatzAb)) throw std::bad_alloc();
        },
        [&](std::size_t platz, std::size_t nummer) {
          if (nummer >= kBloecke) return false;
          nummerAmPlatz[platz] = nummer;
          ergebnisAmPlatz[platz] = nummer * 7 + 3;
          // Work of uneven length, so that the blocks come out of order.
          if (nummer % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
          if (static_cast<std::int64_t>(nummer) == f.arbeitWirft) throw std::runtime_error("work failed");
          return true;
        },
        [&](std::size_t platz) {
          const std::size_t nummer = nummerAmPlatz[platz];
          EXPECT_EQ(ergebnisAmPlatz[platz], nummer * 7 + 3) << "block " << nummer;
          abgeschlossen.push_back(nummer);
          if (static_cast<std::int64_t>(nummer) == f.scheitertBeim) throw std::runtime_error("finishing failed");
          return true;
        });
  } catch (const std::runtime_error&) {
    geworfen = true;
  }
  if (f.ohnePlatzAb == 0) {
    EXPECT_FALSE(gelaufen);
    EXPECT_TRUE(abgeschlossen.empty());
    return;
  }
  const std::size_t erwartet = f.scheitertBeim >= 0 ? static_cast<std::size_t>(f.scheitertBeim) + 1
                               : f.arbeitWirft >= 0 ? static_cast<std::size_t>(f.arbeitWirft)
                                                    : kBloecke;
  ASSERT_EQ(abgeschlossen.size(), erwartet);
  for (std::size_t n = 0; n < erwartet; ++n) EXPECT_EQ(abgeschlossen[n], n);
  EXPECT_EQ(geworfen, f.scheitertBeim >= 0 || f.arbeitWirft >= 0);
  EXPECT_EQ(gelaufen, !geworfen);
}

INSTANTIATE_TEST_SUITE_P(, FliessbandTest,
                         testing::Values(Fall{1, ~0u}, Fall{2, ~0u}, Fall{3, ~0u}, Fall{16, ~0u}, Fall{1024, ~0u},
                                         Fall{4, 0}, Fall{4, 1}, Fall{16, 5}, Fall{2, ~0u, 0}, Fall{3, ~0u, 57},
                                         Fall{16, ~0u, 199}, Fall{2, ~0u, -1, 0}, Fall{3, ~0u, -1, 101},
                                         Fall{16, 2, 33, -1}, Fall{16, ~0u, -1, 150}, Fall{8, ~0u, -1, -1, 0},
                                         Fall{8, ~0u, -1, -1, 1}, Fall{8, ~0u, -1, -1, 2}, Fall{8, ~0u, -1, -1, 7}));

// A task of few blocks starts no thread that would have too few of them.
TEST(Fliessband, KeinThreadMitZuWenigBloecken) {
  EXPECT_EQ(Fliessband(16, 3).threads(), 1u);
  EXPECT_EQ(Fliessband(16, 8).threads(), 2u);
  EXPECT_EQ(Fliessband(16, 10000).threads(), kHoechstensThreads);
  EXPECT_EQ(Fliessband(3, 10000).threads(), 3u);
}

}  // namespace
