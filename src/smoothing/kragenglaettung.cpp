#include "smoothing/kragenglaettung.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

// A pass filters the row bands from H into Hmod, copies Hmod into H, filters
// the column bands, copies again. Outside the bands and their halo nothing
// but copying happens, so a pass only copies the rows (row stage) and the
// columns (column stage) it changes; the result is the same. Every element of
// Hmod that a stage reads it has written itself, so Hmod never needs the
// rest of H: its core is never touched, and no pass copies a whole field.

namespace {

using Index = std::ptrdiff_t;

struct Gewicht {
  double w;
  double c;
};

// The product with the rounded reciprocal, not the quotient (K+1-d)/K: the two
// differ in the last bit for some K and d.
Gewicht GewichtBeiAbstand(std::int32_t K, double r, std::int32_t d) {
  const double w = static_cast<double>(K - d + 1) * r;
  return {w, 1.0 - w};
}

// A NaN has a sign that IEEE 754 leaves open where an operation makes one:
// machines and compilers differ (x86 sets it for an invalid operation, ARM
// clears it, and which NaN operand is passed on depends on the order the
// compiler takes them in). One rule here: an operation with a NaN operand
// gives a NaN with the sign of the first of them in the formula's written
// order, and one that makes a NaN from numbers (infinity minus infinity,
// zero times infinity) gives one with its sign clear.
double NachRegel(double p, double q, double ergebnis) {
  if (!std::isnan(ergebnis)) return ergebnis;
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  return std::isnan(p) ? std::copysign(kNaN, p) : std::isnan(q) ? std::copysign(kNaN, q) : kNaN;
}
double Mal(double p, double q) { return NachRegel(p, q, p * q); }
double Plus(double p, double q) { return NachRegel(p, q, p + q); }

// The same steps, each by the rule: the way of a line with a value that is
// not finite in it.
float GlaetteNachRegel(double a, double x, double b, Gewicht g) {
  const double s = Plus(Plus(Mal(0.25, a), Mal(0.5, x)), Mal(0.25, b));
  const double v = Plus(Mal(g.c, x), Mal(s, g.w));
  if (std::isnan(v)) return std::copysign(std::numeric_limits<float>::quiet_NaN(), std::signbit(v) ? -1.0f : 1.0f);
  return static_cast<float>(v);
}

// The new value: by the rule where a value on the way may not be finite,
// and plainly, as fast as the compiler makes it, where none is (finite
// values never make a NaN, and the two give the same bits for them).
template <bool kNachRegel>
float Glaette(double a, double x, double b, Gewicht g) {
  if constexpr (kNachRegel) return GlaetteNachRegel(a, x, b, g);
  const double s = (0.25 * a + 0.5 * x) + 0.25 * b;
  return static_cast<float>(g.c * x + s * g.w);
}

// Row j along x into Hmod, its halo cells, then the whole row into H: no later
// line of the row stage reads row j, so H may take the new values at once.
template <bool kNachRegel>
void GlaetteZeile(Gitterfelder& f, Index j, Gewicht g) {
  const Index nx = f.Nx;
  const float* h = &f.H(0, j);
  float* m = &f.Hmod(0, j);
  for (Index i = 1; i <= nx; ++i) m[i] = Glaette<kNachRegel>(h[i - 1], h[i], h[i + 1], g);
  m[-1] = m[0] = m[1];
  m[nx + 1] = m[nx + 2] = m[nx];
  std::copy_n(m - 1, nx + 4, &f.H(-1, j));
}

void WiederholeZeile(Gitterfelder& f, Index von, Index nach) {
  const Index breite = f.mass().breite;
  std::copy_n(&f.Hmod(-1, von), breite, &f.Hmod(-1, nach));
  std::copy_n(&f.Hmod(-1, von), breite, &f.H(-1, nach));
}

template <bool kNachRegel>
void Zeilenstufe(Gitterfelder& f, std::int32_t K, double r) {
  const Index ny = f.Ny;
  for (std::int32_t d = 1; d <= K; ++d) GlaetteZeile<kNachRegel>(f, d, GewichtBeiAbstand(K, r, d));
  WiederholeZeile(f, 1, -1);
  WiederholeZeile(f, 1, 0);
  for (std::int32_t d = K; d >= 1; --d) GlaetteZeile<kNachRegel>(f, ny + 1 - d, GewichtBeiAbstand(K, r, d));
  WiederholeZeile(f, ny, ny + 2);
  WiederholeZeile(f, ny, ny + 1);
}

// The weights of the K columns of a column band, in the order of the
// columns: worked out once, so that the loop over a row's columns is one
// the compiler makes vector code of.
struct Spaltengewichte {
  std::vector<double> w, c;
  // Band distance d0 in the first column, changing by schritt.
  Spaltengewichte(std::int32_t K, double r, std::int32_t d0, std::int32_t schritt) : w(K), c(K) {
    for (std::int32_t t = 0; t < K; ++t) {
      const Gewicht g = GewichtBeiAbstand(K, r, d0 + t * schritt);
      w[t] = g.w;
      c[t] = g.c;
    }
  }
};

// K columns of row j from column erste on, each along y.
template <bool kNachRegel>
void GlaetteSpaltenstuecke(Gitterfelder& f, Index j, Index erste, const Spaltengewichte& g, std::int32_t K) {
  const float* oben = &f.H(erste, j - 1);
  const float* mitte = &f.H(erste, j);
  const float* unten = &f.H(erste, j + 1);
  float* m = &f.Hmod(erste, j);
  const double* w = g.w.data();
  const double* c = g.c.data();
  for (std::int32_t t = 0; t < K; ++t) m[t] = Glaette<kNachRegel>(oben[t], mitte[t], unten[t], {w[t], c[t]});
}

// The part of a row that the column stage changes: columns -1 ... K and
// Nx-K+1 ... Nx+2, given as pointers to element (-1, j).
void KopiereBandspalten(const float* von, float* nach, Index nx, std::int32_t K) {
  std::copy_n(von, K + 2, nach);
  std::copy_n(von + nx - K + 2, K + 2, nach + nx - K + 2);
}

// The column bands walked row by row, so that memory is read contiguously.
// Row j of H is still read for row j+1, so it takes its new values one row later.
template <bool kNachRegel>
void Spaltenstufe(Gitterfelder& f, std::int32_t K, const Spaltengewichte& vorn, const Spaltengewichte& hinten) {
  const Index nx = f.Nx;
  const Index ny = f.Ny;
  for (Index j = 1; j <= ny; ++j) {
    GlaetteSpaltenstuecke<kNachRegel>(f, j, 1, vorn, K);
    GlaetteSpaltenstuecke<kNachRegel>(f, j, nx - K + 1, hinten, K);
    f.Hmod(-1, j) = f.Hmod(0, j) = f.Hmod(1, j);
    f.Hmod(nx + 1, j) = f.Hmod(nx + 2, j) = f.Hmod(nx, j);
    if (j > 1) KopiereBandspalten(&f.Hmod(-1, j - 1), &f.H(-1, j - 1), nx, K);
  }
  KopiereBandspalten(&f.Hmod(-1, ny), &f.H(-1, ny), nx, K);
  for (const auto& [von, nach] : {std::pair<Index, Index>{1, -1}, {1, 0}, {ny, ny + 1}, {ny, ny + 2}}) {
    KopiereBandspalten(&f.Hmod(-1, von), &f.Hmod(-1, nach), nx, K);
    KopiereBandspalten(&f.Hmod(-1, von), &f.H(-1, nach), nx, K);
  }
}

template <bool kNachRegel>
void Glaette(Gitterfelder& f, std::int32_t K, std::int32_t P) {
  const double r = 1.0 / K;
  // Columns 1 ... K have the band distances 1 ... K, columns Nx-K+1 ... Nx
  // the distances K ... 1.
  const Spaltengewichte vorn(K, r, 1, 1), hinten(K, r, K, -1);
  for (std::int32_t durchlauf = 0; durchlauf < P; ++durchlauf) {
    Zeilenstufe<kNachRegel>(f, K, r);
    Spaltenstufe<kNachRegel>(f, K, vorn, hinten);
  }
}

// Whether every value of H that a pass reads is finite: those of the two
// rows of halo and the K + 2 rows and columns of the interior at each
// side. A pass makes nothing but finite values of them.
bool NurEndlichesImKragen(const Gitterfelder& f, std::int32_t K) {
  const Index nx = f.Nx, ny = f.Ny;
  const auto endlich = [](const float* p, Index n) {
    return std::all_of(p, p + n, [](float h) { return std::isfinite(h); });
  };
  for (Index j = -1; j <= ny + 2; ++j) {
    const float* zeile = f.H.data() + (j + 1) * (nx + 4);
    const bool ganz = j <= K + 1 || j >= ny - K;
    if (ganz ? !endlich(zeile, nx + 4) : !endlich(zeile, K + 3) || !endlich(zeile + nx - K, K + 3)) return false;
  }
  return true;
}

}  // namespace

void GlaetteKragen(Gitterfelder& felder, std::int32_t iAnzahlKragenreihen, std::int32_t iAnzahlGlaettungsdurchlaeufe) {
  if (iAnzahlGlaettungsdurchlaeufe < 1) return;
  const std::int32_t K = iAnzahlKragenreihen;
  if (NurEndlichesImKragen(felder, K)) Glaette<false>(felder, K, iAnzahlGlaettungsdurchlaeufe);
  else Glaette<true>(felder, K, iAnzahlGlaettungsdurchlaeufe);
}

void BereiteKragenVor(Gitterfelder& felder, std::int32_t iAnzahlKragenreihen) {
  const Index K = iAnzahlKragenreihen, nx = felder.Nx, ny = felder.Ny;
  const Index breite = nx + 4;
  for (Index j = -1; j <= ny + 2; ++j) {
    float* zeile = &felder.Hmod(-1, j);
    if (j <= K || j > ny - K) {
      std::fill_n(zeile, breite, 0.0f);  // a row of a row band, or of the halo
    } else {
      std::fill_n(zeile, K + 2, 0.0f);
      std::fill_n(zeile + nx - K + 2, K + 2, 0.0f);
    }
  }
}
