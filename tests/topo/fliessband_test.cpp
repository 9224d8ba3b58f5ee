// The pipeline finishes every block once, in file order, on the thread that
// filled and worked on it, whatever the number of threads and however many
// of them can be started; a failure while finishing stops the blocks after
// it, and a source without memory ends the run after the blocks before.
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

#include "topo/blockweise_test_helper.h"

namespace {

constexpr std::int64_t kBloecke = 200;

struct Fall {
  unsigned threads;
  unsigned startbar;  // threads the system is taken to grant
  std::int64_t scheitertBeim = -1;  // the block whose finishing throws
  std::int64_t ohneSpeicherBeim = -1;  // the block the source has no memory for
};

void PrintTo(const Fall& f, std::ostream* os) {
  *os << f.threads << " threads, " << f.startbar << " startable, finishing fails at " << f.scheitertBeim
      << ", no memory at " << f.ohneSpeicherBeim;
}

class FliessbandTest : public testing::TestWithParam<Fall> {
 protected:
  void TearDown() override { SetzeThreadgrenze(~0u); }
};

TEST_P(FliessbandTest, JederBlockEinmalInDateifolgeAufSeinemThread) {
  const Fall f = GetParam();
  SetzeThreadgrenze(f.startbar);
  std::vector<std::thread::id> gefuellt(kBloecke), bearbeitet(kBloecke);
  std::int64_t naechster = 0;
  std::vector<std::int64_t> abgeschlossen;
  bool geworfen = false, erfolg = false;
  {
    Fliessband band(
        f.threads,
        [&](Block& block) {
          if (naechster == f.ohneSpeicherBeim) throw std::bad_alloc();
          if (naechster == kBloecke) return false;
          block.k0 = naechster++;
          gefuellt[block.k0] = std::this_thread::get_id();
          return true;
        },
        [&](Block& block) {
          bearbeitet[block.k0] = std::this_thread::get_id();
          // Work of uneven length, so that the blocks come out of order.
          if (block.k0 % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
    try {
      erfolg = band.laufe([&](Block& block) {
        EXPECT_EQ(gefuellt[block.k0], std::this_thread::get_id()) << "block " << block.k0;
        EXPECT_EQ(bearbeitet[block.k0], std::this_thread::get_id()) << "block " << block.k0;
        abgeschlossen.push_back(block.k0);
        if (block.k0 == f.scheitertBeim) throw std::runtime_error("finishing failed");
      });
    } catch (const std::runtime_error&) {
      geworfen = true;
    }
  }
  const std::int64_t erwartet = f.scheitertBeim >= 0    ? f.scheitertBeim + 1
                                : f.ohneSpeicherBeim >= 0 ? f.ohneSpeicherBeim
                                                          : kBloecke;
  ASSERT_EQ(static_cast<std::int64_t>(abgeschlossen.size()), erwartet);
  for (std::int64_t n = 0; n < erwartet; ++n) EXPECT_EQ(abgeschlossen[n], n);
  EXPECT_EQ(geworfen, f.scheitertBeim >= 0);
  EXPECT_EQ(erfolg, f.scheitertBeim < 0 && f.ohneSpeicherBeim < 0);
}

INSTANTIATE_TEST_SUITE_P(, FliessbandTest,
                         testing::Values(Fall{1, ~0u}, Fall{2, ~0u}, Fall{3, ~0u}, Fall{16, ~0u}, Fall{1024, ~0u},
                                         Fall{4, 0}, Fall{4, 1}, Fall{16, 5}, Fall{2, ~0u, 0}, Fall{3, ~0u, 57},
                                         Fall{16, ~0u, 199}, Fall{2, ~0u, -1, 0}, Fall{3, ~0u, -1, 101},
                                         Fall{16, 2, 33, -1}));

}  // namespace
