// Writes a synthetic topography file of a small landscape (two hills, a
// valley, a ridge and some roughness) for examples and benchmarks:
//
//   erzeuge_topdatei NX NY NZ DATEI [gedehnt]
//
// NX and NY are the stored grid sizes; every grid record carries the five
// leading values in columns 1-36 and further model columns after them, and
// ends in CR LF, as the model writes them. The spacing is 100 m everywhere,
// or with `gedehnt` stretched as real model grids are: widening towards the
// edges and a little different in every record. The same arguments give the
// same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A small deterministic generator, so the file does not depend on the library.
std::uint32_t naechsteZufallszahl(std::uint64_t& zustand) {
  zustand = zustand * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<std::uint32_t>(zustand >> 33);
}

double Hoehe(double x, double y, double rauschen) {
  auto huegel = [](double dx, double dy, double hoehe, double radius) {
    return hoehe * std::exp(-(dx * dx + dy * dy) / (radius * radius));
  };
  double h = 320.0 + 0.8 * x + 0.3 * y;
  h += huegel(x - 150.0, y - 120.0, 420.0, 70.0);
  h += huegel(x - 420.0, y - 300.0, 260.0, 110.0);
  h -= 140.0 * std::exp(-std::pow((x - 0.6 * y - 250.0) / 45.0, 2));  // the valley
  h += 90.0 * std::exp(-std::pow((y - 40.0) / 25.0, 2));               // a ridge near one edge
  return h + rauschen;
}

// The spacing at index k of n + 2 stored points: up to 60 % wider in the
// outer fifth on either side.
double Gedehnt(long k, long n) {
  const double rand = std::max(0.0, std::abs((k + 0.5) / (n + 2) - 0.5) - 0.3) / 0.2;
  return 100.0 * (1.0 + 0.6 * rand * rand);
}

}  // namespace

int main(int argc, char** argv) {
  const bool gedehnt = argc == 6 && std::string(argv[5]) == "gedehnt";
  if (argc != 5 && !gedehnt) {
    std::fprintf(stderr, "usage: %s NX NY NZ FILE [gedehnt]\n", argv[0]);
    return 2;
  }
  const long nx = std::atol(argv[1]), ny = std::atol(argv[2]), nz = std::atol(argv[3]);
  if (nx < 1 || ny < 1 || nz < 0) {
    std::fprintf(stderr, "%s: sizes must be positive\n", argv[0]);
    return 2;
  }
  std::FILE* f = std::fopen(argv[4], "wb");
  if (!f) {
    std::perror(argv[4]);
    return 1;
  }
  static char puffer[1 << 20];
  std::setvbuf(f, puffer, _IOFBF, sizeof puffer);

  std::fprintf(f, "Nz %5ld   Ny %5ld   Nx %5ld\r\n", nz, ny, nx);
  std::fprintf(f, "ORVANT-PC Topographie  synthetisches Gelaende  Kragenglaetter-Beispiel\r\n");
  std::fprintf(f, "Drehwinkel    12.5000\r\n");
  std::fprintf(f, "Schichthoehen ueber Grund in m\r\n");
  // Level heights: the label and five values on the first record, five per record after it.
  std::string zeile = "yzz";
  for (long k = 0; k < nz + 3; ++k) {
    char wert[32];
    std::snprintf(wert, sizeof wert, " %9.2f", k == 0 ? -10.0 : 10.0 * k * (1.0 + 0.05 * k));
    zeile += wert;
    if (k % 5 == 4 || k == nz + 2) {
      std::fprintf(f, "%s\r\n", zeile.c_str());
      zeile.clear();
    }
  }
  std::fprintf(f, "yxmin= %9.0f yymin=%9.0f  Gauss-Krueger\r\n", 3512000.0, 5398000.0);
  std::fprintf(f, "  ix  iy       YDX       YDY      H  LNZ   z0    ALB   EMIS    ZPD   VEGH\r\n");

  std::uint64_t zustand = 20261213;
  for (long j = 0; j < ny + 2; ++j) {
    for (long i = 0; i < nx + 2; ++i) {
      const double rauschen = (naechsteZufallszahl(zustand) % 2001) / 100.0 - 10.0;
      const double h = Hoehe(10.0 * i * 60.0 / nx, 10.0 * j * 50.0 / ny, rauschen);
      const unsigned nutzung = 1 + naechsteZufallszahl(zustand) % 9;
      const double ydx = gedehnt ? Gedehnt(i, nx) + 0.1 * static_cast<double>((i + j) % 10) : 100.0;
      const double ydy = gedehnt ? Gedehnt(j, ny) + 0.1 * static_cast<double>(i % 10) : 100.0;
      std::fprintf(f, "%4ld%4ld %9.*f %9.*f %7.2f %4u %5.2f %6.3f %6.3f %6.2f %6.2f\r\n", i, j,
                   gedehnt, ydx, gedehnt, ydy, h, nutzung, 0.02 * nutzung, 0.1 + 0.01 * nutzung,
                   0.9 + 0.01 * nutzung, 0.4 * nutzung, 1.5 * nutzung);
    }
  }
  if (std::fclose(f) != 0) {
    std::perror(argv[4]);
    return 1;
  }
  return 0;
}
