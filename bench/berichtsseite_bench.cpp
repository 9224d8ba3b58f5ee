// What --report=html adds to a run on the largest grid the records' layout
// can number (9996 by 996 interior points): the heights' map taken before
// the smoothing, and the page made after it, beside the report it shows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "run/bericht.h"
#include "run/berichtsseite.h"
#include "smoothing/gitterfelder.h"
#include "smoothing/kragenglaettung.h"

namespace {

constexpr std::int32_t K = 20;
constexpr std::int32_t P = 20;

// Smooth terrain with a wave along x, every page touched.
Gitterfelder Gitter(std::int32_t nx, std::int32_t ny) {
  Gitterfelder f;
  ErzeugeGitterfelder(f, nx, ny, 0);
  for (std::int32_t j = -1; j <= ny + 2; ++j)
    for (std::int32_t i = -1; i <= nx + 2; ++i) {
      f.H(i, j) = static_cast<float>(500 + 200 * std::sin(i * 0.01) * std::cos(j * 0.02) + (i % 2) * 5);
      f.Hmod(i, j) = 0;
    }
  return f;
}

void BM_Seitenvorlage(benchmark::State& state) {
  const Gitterfelder f = Gitter(9996, 996);
  for (auto _ : state) benchmark::DoNotOptimize(Seitenvorlage(f));
}

void BM_Berichtsseite(benchmark::State& state) {
  Gitterfelder f = Gitter(9996, 996);
  const Kragenbild vorher(f, K);
  const Seitenvorlage vorlage(f);
  GlaetteKragen(f, K, P);
  const Glaettungsbericht bericht = vorher.bericht(f, P);
  for (auto _ : state)
    benchmark::DoNotOptimize(BerichtAlsSeite(bericht, {"gelaende.top", "glatt.top", K, P, 9998, 998, 17}, f, vorher,
                                             vorlage));
}

}  // namespace

BENCHMARK(BM_Seitenvorlage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Berichtsseite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
