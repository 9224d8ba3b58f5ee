// The grid fields of one topography file in memory.
//
// H, Hmod, YDX and YDY span the indices -1 ... Nx+2 by -1 ... Ny+2 (Nx, Ny
// lowered to the interior points), first index fastest: element (i, j) is
// element (i+1) + (j+1)*(Nx+4) of its block, the order of the grid records in
// the file. yzz spans -1 ... Nz+1. A field with a non-positive extent is empty.
// The fields are created once and never resized; their storage is reserved but
// not touched, so pages are first used when the reader fills them. Where it
// comes from is the caller's choice (a memory resource): this needs nothing
// but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>

// The stored grid of Nx by Ny interior points: a row of Nx+4 points (the
// boundary and the halo on each side), (Nx+4)(Ny+4) points in all, in
// storage order, which is the order of the grid records in the file.
struct Gittermass {
  Gittermass(std::int32_t Nx, std::int32_t Ny) : breite(std::int64_t{Nx} + 4), punkte(breite * (std::int64_t{Ny} + 4)) {}
  std::int64_t breite, punkte;
};

// A walk over the stored grid in storage order: the point's index k and its
// place (i, j) counted from 0, as the grid records number them, i fastest.
struct Gitterlauf {
  Gitterlauf(std::int64_t breite, std::int64_t k = 0) : breite(breite), k(k), i(k % breite), j(k / breite) {}
  void weiter() {
    ++k;
    if (++i == breite) {
      i = 0;
      ++j;
    }
  }
  std::int64_t breite, k, i, j;
};

class Feld {
 public:
  Feld() = default;
  // Storage from quelle, not initialised; throws std::bad_alloc.
  Feld(std::size_t breite, std::size_t hoehe, std::pmr::memory_resource& quelle);
  ~Feld();
  Feld(Feld&& anderes) noexcept;
  Feld& operator=(Feld&& anderes) noexcept;

  float& operator()(std::ptrdiff_t i, std::ptrdiff_t j) { return daten_[(i + 1) + (j + 1) * breite_]; }
  float operator()(std::ptrdiff_t i, std::ptrdiff_t j) const { return daten_[(i + 1) + (j + 1) * breite_]; }
  // One-dimensional fields (yzz).
  float& operator()(std::ptrdiff_t k) { return daten_[k + 1]; }
  float operator()(std::ptrdiff_t k) const { return daten_[k + 1]; }

  // Storage order, for walking the field one grid record per element.
  float* data() { return daten_; }
  const float* data() const { return daten_; }
  std::size_t size() const { return anzahl_; }

 private:
  float* daten_ = nullptr;
  std::pmr::memory_resource* quelle_ = nullptr;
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

  Gittermass mass() const { return {Nx, Ny}; }
};

// Kilobytes the five fields need, rounded up; exact for every size.
std::uint64_t SpeicherbedarfKB(std::int32_t Nx, std::int32_t Ny, std::int32_t Nz);

// Fields that could not be had: the kilobytes of those already reserved and
// the kilobytes required.
struct Speichermangel {
  std::uint64_t kbBelegt = 0, kbBenoetigt = 0;
};

// Creates the fields in the order H, Hmod, YDX, YDY, yzz from quelle. Refuses
// before reserving anything when their byte count does not fit std::size_t
// or exceeds speicherKB (0: unknown, then only a failed reservation counts),
// and stops at a reservation that fails; felder is then left as it was.
std::optional<Speichermangel> ErzeugeGitterfelder(Gitterfelder& felder, std::int32_t Nx, std::int32_t Ny,
                                                  std::int32_t Nz, std::uint64_t speicherKB = 0,
                                                  std::pmr::memory_resource& quelle = *std::pmr::new_delete_resource());
