// Collar smoothing of the height field.
//
// Each pass filters the K rows next to each end of y along x, then the K
// columns next to each end of x along y, with the three-point weights 0.25,
// 0.5, 0.25, blended with the unfiltered value by w = (K+1-d)/K for the line
// at distance d from its edge; after every line and band the halo repeats the
// nearest interior values. All arithmetic in double, rounded once per
// operation, stored rounded to float, so every machine gets the same bits.
//
// Needs K >= 1, 2K <= Nx, 2K <= Ny and H filled, halo included. After P >= 1
// passes H holds the result and the core of H is untouched. Hmod is the
// stages' target: it equals H in the collar and the halo and is never written
// in the core, whose pages therefore stay untouched. A pass costs O(K*(Nx+Ny)).
#pragma once

#include <cstdint>

#include "smoothing/gitterfelder.h"

void GlaetteKragen(Gitterfelder& felder, std::int32_t iAnzahlKragenreihen, std::int32_t iAnzahlGlaettungsdurchlaeufe);

// Writes every element of Hmod that the passes write, so that its pages
// are had before the smoothing: their first touch costs the system zeroing
// them, which a thread of its own can take on while the grid is read. Needs
// the preconditions of GlaetteKragen but H filled; reads nothing.
void BereiteKragenVor(Gitterfelder& felder, std::int32_t iAnzahlKragenreihen);

// The core, which no pass touches: i from i0 to i1 and j from j0 to j1
// (empty along x or y where the collars meet, 2K = Nx or Ny).
struct Kern {
  std::int32_t i0, i1, j0, j1;
  bool enthaelt(std::int64_t i, std::int64_t j) const { return i >= i0 && i <= i1 && j >= j0 && j <= j1; }
};
inline Kern KernDerGlaettung(std::int32_t Nx, std::int32_t Ny, std::int32_t K) {
  return {K + 1, Nx - K, K + 1, Ny - K};
}
