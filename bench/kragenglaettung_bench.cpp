// Collar smoothing, P = 20 passes with K = 20, on two grid sizes: a pass should
// cost in proportion to the collar, not the area (only the first pass copies
// the whole field).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "smoothing/gitterfelder.h"
#include "smoothing/kragenglaettung.h"

namespace {

constexpr std::int32_t K = 20;
constexpr std::int32_t P = 20;

void BM_GlaetteKragen(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Gitterfelder f;
  ErzeugeGitterfelder(f, n, n, 0);
  std::uint32_t zufall = 12345;
  for (std::size_t k = 0; k < f.H.size(); ++k) {
    zufall = zufall * 1664525u + 1013904223u;
    f.H.data()[k] = static_cast<float>(zufall >> 8) / 65536.0f;
    f.Hmod.data()[k] = 0.0f;  // touch the pages outside the timed loop
  }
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

}  // namespace

BENCHMARK(BM_GlaetteKragen)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
