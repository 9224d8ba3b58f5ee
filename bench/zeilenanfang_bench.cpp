// Grid-record prefix: our column formatting against snprintf of the same
// values with the equivalent C format.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "topo/zeilenanfang.h"

namespace {

struct Punkt {
  std::int32_t ix, iy;
  float ydx, ydy, hmod;
};

// Typical grid points: small indices, spacings of 1 to 100 km with
// fractions, heights up to 3000 m with fractions.
const std::vector<Punkt>& Punkte() {
  static const std::vector<Punkt> punkte = [] {
    std::vector<Punkt> p;
    std::uint32_t s = 12345;
    auto zufall = [&s] {  // a fixed LCG: same table on every run
      s = s * 1664525u + 1013904223u;
      return static_cast<double>(s >> 8) / 16777216.0;
    };
    for (int i = 0; i < 4096; ++i) {
      p.push_back({i % 300, i / 300, static_cast<float>(1000.0 + 99000.0 * zufall()),
                   static_cast<float>(1000.0 + 99000.0 * zufall()),
                   static_cast<float>(3000.0 * zufall())});
    }
    return p;
  }();
  return punkte;
}

void BM_FormatiereZeilenanfang(benchmark::State& state) {
  const std::vector<Punkt>& punkte = Punkte();
  char text[nZeilenanfang];
  std::size_t i = 0;
  for (auto _ : state) {
    const Punkt& p = punkte[i++ & 4095];
    FormatiereZeilenanfang(text, p.ix, p.iy, p.ydx, p.ydy, p.hmod);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatiereZeilenanfang);

void BM_Snprintf(benchmark::State& state) {
  const std::vector<Punkt>& punkte = Punkte();
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const Punkt& p = punkte[i++ & 4095];
    std::snprintf(text, sizeof text, "%4d%4d %9.0f %9.0f %7.2f", p.ix, p.iy,
                  static_cast<double>(p.ydx), static_cast<double>(p.ydy),
                  static_cast<double>(p.hmod));
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Snprintf);

}  // namespace

BENCHMARK_MAIN();
