// The grid fields of one topography file in memory.
//
// H, Hmod, YDX and YDY span the indices -1 ... Nx+2 by -1 ... Ny+2 (Nx, Ny
// lowered to the interior points), first index fastest: element (i, j) is
// element (i+1) + (j+1)*(Nx+4) of its block, the order of the grid records in
// the file. yzz spans -1 ... Nz+1. A field with a non-positive extent is empty.
// The fields are created once and never resized; their storage is reserved but
// not touched, so pages are first used when the reader fills them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "smoothing/grossspeicher.h"

class Feld {
 public:
  Feld() = default;
  Feld(std::size_t breite, std::size_t hoehe);  // may throw std::bad_alloc

  float& operator()(std::ptrdiff_t i, std::ptrdiff_t j) { return data()[(i + 1) + (j + 1) * breite_]; }
  float operator()(std::ptrdiff_t i, std::ptrdiff_t j) const { return data()[(i + 1) + (j + 1) * breite_]; }
  // One-dimensional fields (yzz).
  float& operator()(std::ptrdiff_t k) { return data()[k + 1]; }
  float operator()(std::ptrdiff_t k) const { return data()[k + 1]; }

  // Storage order, for walking the field one grid record per element.
  float* data() { return reinterpret_cast<float*>(speicher_.data()); }
  const float* data() const { return reinterpret_cast<const float*>(speicher_.data()); }
  std::size_t size() const { return anzahl_; }

 private:
  Grossspeicher speicher_;
  std::ptrdiff_t breite_ = 0;
  std::size_t anzahl_ = 0;
};

struct Gitterfelder {
  std::int32_t Nx = 0;
  std::int32_t Ny = 0;
  std::int32_t Nz = 0;
  Feld H;
  Feld Hmod;  // the smoothing's target; defined in the collar and the halo only
  Feld YDX;
  Feld YDY;
  Feld yzz;
};

// Kilobytes of physical memory; 0 where the system does not tell.
std::uint64_t PhysischerSpeicherKB();

// Kilobytes the five fields need, rounded up; exact for every size.
std::uint64_t SpeicherbedarfKB(std::int32_t Nx, std::int32_t Ny, std::int32_t Nz);

// Creates the fields in the order H, Hmod, YDX, YDY, yzz. Raises the memory
// diagnostic (LaufEnde status 16) before reserving anything when their byte
// count does not fit std::size_t or exceeds speicherKB (0: unknown, then only a
// failed reservation counts), and when a reservation fails. It shows the
// kilobytes of fields already reserved and the kilobytes required.
void ErzeugeGitterfelder(Gitterfelder& felder, std::int32_t Nx, std::int32_t Ny, std::int32_t Nz,
                         std::uint64_t speicherKB = PhysischerSpeicherKB());
