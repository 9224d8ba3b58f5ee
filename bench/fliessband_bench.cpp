// The pipeline alone, without files: 4096 blocks, each worked on for a
// fixed amount of work and finished in order with a little more, on 1, 2,
// 4, ... threads. Work that takes far longer than the finishing should
// scale with the threads up to the cores; the hand-off's cost shows as the
// time beyond work / threads, and must not grow with the number of
// threads (wake-ups, locks). Counters: blocks per second, and the time per
// block beyond the ideal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "topo/fliessband.h"

namespace {

constexpr std::size_t kBloecke = 4096;

// About a microsecond a step, in a loop the compiler cannot take away.
std::uint64_t Arbeite(std::uint64_t wert, int schritte) {
  for (int s = 0; s < schritte * 200; ++s) wert = wert * 6364136223846793005u + 1442695040888963407u;
  return wert;
}

void BM_Fliessband(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  const auto arbeit = static_cast<int>(state.range(1));  // steps of work per block
  std::vector<std::uint64_t> plaetze(kHoechstensThreads * kPlaetzeJeThread);
  std::uint64_t summe = 0;
  for (auto _ : state) {
    Fliessband band(threads, kBloecke);
    band.laufe([](std::size_t) {},
               [&](std::size_t platz, std::size_t nummer) {
                 if (nummer >= kBloecke) return false;
                 plaetze[platz] = Arbeite(nummer, arbeit);
                 return true;
               },
               [&](std::size_t platz) {
                 // The finishing, in order: a tenth of the work.
                 summe += Arbeite(plaetze[platz], std::max(1, arbeit / 10));
                 return true;
               });
  }
  benchmark::DoNotOptimize(summe);
  state.counters["Bloecke/s"] =
      benchmark::Counter(static_cast<double>(kBloecke), benchmark::Counter::kIsIterationInvariantRate);
}

void Threads(benchmark::internal::Benchmark* b) {
  const unsigned kerne = std::max(1u, std::thread::hardware_concurrency());
  for (const int arbeit : {1, 20})
    for (unsigned t = 1; t <= std::min(2 * kerne, kHoechstensThreads); t *= 2) b->Args({t, arbeit});
  b->ArgNames({"threads", "arbeit"})->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Fliessband)->Apply(Threads);

}  // namespace

BENCHMARK_MAIN();
