/*
 * Smooths a band of K cells along each edge of a grid, P times over. Each pass first filters the
 * rows near the lower and upper edge along i, then, on that result, the columns near the left and
 * right edge along j. Line updates read H and write Hmod; full copies carry the result back to H
 * after each of the two stages.
 */
#include "smoothing/glaettung_referenz.h"

#include <algorithm>

namespace {

// Line update of the line whose position p is element (i0 + p*di, j0 + p*dj),
// p = 1 ... n; positions 0 and n+1 are its neighbours in the halo.
void AktualisiereLinie(Gitterfelder& f, int i0, int j0, int di, int dj, int n, double w) {
  auto h = [&](int p) -> float& { return f.H(i0 + p * di, j0 + p * dj); };
  auto m = [&](int p) -> float& { return f.Hmod(i0 + p * di, j0 + p * dj); };
  const double c = 1.0 - w;
  // Since results go to Hmod, position p still sees the old value at p - 1.
  for (int p = 1; p <= n; ++p) {
    const double a = h(p - 1);
    const double x = h(p);
    const double b = h(p + 1);
    const double s = (0.25 * a + 0.5 * x) + 0.25 * b;
    m(p) = static_cast<float>(c * x + s * w);
  }
  m(0) = m(1);
  m(-1) = m(1);
  m(n + 1) = m(n);
  m(n + 2) = m(n);
}

void KopiereAlles(const Feld& von, Feld& nach) { std::copy_n(von.data(), von.size(), nach.data()); }

}  // namespace

void GlaetteKragenReferenz(Gitterfelder& f, std::int32_t K, std::int32_t P) {
  const int nx = f.Nx;
  const int ny = f.Ny;
  const double r = 1.0 / K;
  // The weight falls with the distance d from the edge: for K = 10 it is 1.0 at d = 1 and 0.1 at d
  // = 10.
  auto w = [&](int d) { return static_cast<double>(K + 1 - d) * r; };
  for (int durchlauf = 0; durchlauf < P; ++durchlauf) {
    // Without this copy, step 6 would carry stale Hmod values into cells of H that no line update
    // has written.
    KopiereAlles(f.H, f.Hmod);                                                       // 1
    for (int j = 1; j <= K; ++j) AktualisiereLinie(f, 0, j, 1, 0, nx, w(j));          // 2
    for (int i = -1; i <= nx + 2; ++i) f.Hmod(i, -1) = f.Hmod(i, 0) = f.Hmod(i, 1);   // 3
    for (int j = ny - K + 1; j <= ny; ++j) AktualisiereLinie(f, 0, j, 1, 0, nx, w(ny + 1 - j));  // 4
    for (int i = -1; i <= nx + 2; ++i) f.Hmod(i, ny + 2) = f.Hmod(i, ny + 1) = f.Hmod(i, ny);  // 5
    KopiereAlles(f.Hmod, f.H);                                                       // 6
    for (int i = 1; i <= K; ++i) AktualisiereLinie(f, i, 0, 0, 1, ny, w(i));          // 7
    for (int j = -1; j <= ny + 2; ++j) f.Hmod(-1, j) = f.Hmod(0, j) = f.Hmod(1, j);   // 8
    for (int i = nx - K + 1; i <= nx; ++i) AktualisiereLinie(f, i, 0, 0, 1, ny, w(nx + 1 - i));  // 9
    for (int j = -1; j <= ny + 2; ++j) f.Hmod(nx + 2, j) = f.Hmod(nx + 1, j) = f.Hmod(nx, j);  // 10
    KopiereAlles(f.Hmod, f.H);                                                       // 11
  }
}
