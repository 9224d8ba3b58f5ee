// Collar smoothing, P = 20 passes with K = 20, on two grid sizes: a pass should
// cost in proportion to the collar, not the area (only the first pass copies
// the whole field). Beside it what --report adds: the collar's heights
// taken before, the report made after.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "smoothing/gitterfelder.h"
#include "run/bericht.h"
#include "smoothing/kragenglaettung.h"

namespace {

constexpr std::int32_t K = 20;
constexpr std::int32_t P = 20;

// A grid of n by n interior points of random heights, every page touched.
Gitterfelder Gitter(std::int32_t n) {
  Gitterfelder f;
  ErzeugeGitterfelder(f, n, n, 0);
  std::uint32_t zufall = 12345;
  for (std::size_t k = 0; k < f.H.size(); ++k) {
    zufall = zufall * 1664525u + 1013904223u;
    f.H.data()[k] = static_cast<float>(zufall >> 8) / 65536.0f;
    f.Hmod.data()[k] = 0.0f;  // touch the pages outside the timed loop
  }
  return f;
}

void BM_GlaetteKragen(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Gitterfelder f = Gitter(n);
  for (auto _ : state) {
    GlaetteKragen(f, K, P);
    benchmark::DoNotOptimize(f.Hmod.data());
    benchmark::ClobberMemory();
  }
  const double updates = static_cast<double>(P) * (2.0 * K * n + 2.0 * K * n);
  // Shown as time per element update.
  state.counters["per_update"] = benchmark::Counter(updates * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Bericht(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Gitterfelder f = Gitter(n);
  for (auto _ : state) {
    const Kragenbild vorher(f, K);
    benchmark::DoNotOptimize(vorher.bericht(f, P));
  }
}

}  // namespace

BENCHMARK(BM_GlaetteKragen)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bericht)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
