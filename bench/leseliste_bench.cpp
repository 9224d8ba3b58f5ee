// Reading grid records: LeseListe and the fixed-form reader the grid reader
// takes first, against the yardstick of parsing the same five numbers with
// std::from_chars, all through the same record framing.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "records/leseliste.h"
#include "topo/gittersatz.h"

namespace {

// The writer, the counted read loop and the item rates all rely on this number. Up to 1002000
// records the second index stays below 1000, so its four columns begin with a blank and
// free-format readers see two separate numbers.
constexpr int kSaetze = 200000;

// The file is written once, on the first call, by the initialiser of a static; later calls only
// return its name.
const std::string& Datei() {
  static const std::string name = [] {
    const std::string pfad = (std::filesystem::temp_directory_path() / "kragen-leseliste.top").string();
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    for (int k = 0; k < kSaetze; ++k)
      std::fprintf(f, "%4d%4d %9.0f %9.0f %7.2f %4d %5.2f %6.3f\r\n", k % 1002, k / 1002,
                   100.0 + k % 7, 3500000.0 + k % 1000 * 100, 250.0 + (k * 37 % 20000) / 7.0,
                   1 + k % 9, 0.02 * (k % 9), 0.1 + 0.01 * (k % 9));
    std::fclose(f);
    return pfad;
  }();
  return name;
}

void LeseListeGitterpunkte(benchmark::State& state) {
  std::int32_t ix = 0, iy = 0;
  float ydx = 0, ydy = 0, h = 0;
  const Ziel ziele[] = {Ziel::ganz(ix), Ziel::ganz(iy), Ziel::real(ydx), Ziel::real(ydy), Ziel::real(h)};
  for (auto _ : state) {
    // Opened anew in each iteration, since a pass uses up the file; the opening is therefore part
    // of the measured time.
    Eingabedatei datei;
    datei.oeffne(Datei());
    for (int k = 0; k < kSaetze; ++k) {
      benchmark::DoNotOptimize(LeseListe(datei, ziele));
      benchmark::DoNotOptimize(h);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSaetze);
}
BENCHMARK(LeseListeGitterpunkte)->Unit(benchmark::kMillisecond);

void FesteFormGitterpunkte(benchmark::State& state) {
  Gitterwerte w;
  for (auto _ : state) {
    Eingabedatei datei;
    datei.oeffne(Datei());
    FesteForm festeForm;
    std::string_view satz;
    while (datei.naechsterSatz(satz) == Satzstatus::Da) {
      benchmark::DoNotOptimize(festeForm.lies(satz, w));
      benchmark::DoNotOptimize(w);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSaetze);
}
BENCHMARK(FesteFormGitterpunkte)->Unit(benchmark::kMillisecond);

// The same without the file: framing and the fixed-form reader on bytes
// already in memory, the part of a read that is the tool's own work.
void FesteFormImSpeicher(benchmark::State& state) {
  // Filled before the timed loop, so that file access stays out of the measurement.
  std::string bytes;
  {
    std::FILE* f = std::fopen(Datei().c_str(), "rb");
    char puffer[1 << 16];
    for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, f)) > 0;) bytes.append(puffer, n);
    std::fclose(f);
  }
  Gitterwerte w;
  for (auto _ : state) {
    FesteForm festeForm;
    const char* p = bytes.data();
    const char* ende = p + bytes.size();
    while (p < ende) {
      // NimmSatzAus has to move p past the record it returns: nothing else in the loop advances it
      // towards ende.
      benchmark::DoNotOptimize(festeForm.lies(NimmSatzAus(p, ende), w));
      benchmark::DoNotOptimize(w);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSaetze);
}
BENCHMARK(FesteFormImSpeicher)->Unit(benchmark::kMillisecond);

// from_chars skips no leading blanks, hence the loop before it. If no number can be parsed, wert
// keeps its value and the result points to where parsing began.
template <typename T>
const char* Zahl(const char* p, const char* ende, T& wert) {
  while (p < ende && *p == ' ') ++p;
  return std::from_chars(p, ende, wert).ptr;
}

void FromCharsGitterpunkte(benchmark::State& state) {
  std::int32_t ix = 0, iy = 0;
  float ydx = 0, ydy = 0, h = 0;
  for (auto _ : state) {
    Eingabedatei datei;
    datei.oeffne(Datei());
    std::string_view satz;
    while (datei.naechsterSatz(satz) == Satzstatus::Da) {
      const char* p = satz.data();
      const char* ende = p + satz.size();
      // The innermost call runs first, and each hands its end position to the next, so the order
      // is ix, iy, ydx, ydy, h. Record k = 1014 gives ix = 1014 % 1002 = 12, iy = 1 and ydx = 100
      // + 1014 % 7 = 106.
      p = Zahl(Zahl(Zahl(Zahl(Zahl(p, ende, ix), ende, iy), ende, ydx), ende, ydy), ende, h);
      benchmark::DoNotOptimize(p);
      benchmark::DoNotOptimize(h);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSaetze);
}
BENCHMARK(FromCharsGitterpunkte)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
