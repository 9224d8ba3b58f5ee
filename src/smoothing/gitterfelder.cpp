#include "smoothing/gitterfelder.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace {

// Extent n + zusatz in 64 bits, so that no size overflows; never negative.
std::uint64_t Extent(std::int32_t n, int zusatz) {
  const std::int64_t e = std::int64_t{n} + zusatz;
  return e > 0 ? static_cast<std::uint64_t>(e) : 0;
}

std::uint64_t KilobytesUp(std::uint64_t bytes) { return bytes / 1024 + (bytes % 1024 != 0); }

}  // namespace

Feld::Feld(std::size_t breite, std::size_t hoehe, std::pmr::memory_resource& quelle)
    // Not initialised: the pages stay untouched until the reader fills them.
    : daten_(static_cast<float*>(quelle.allocate(std::max<std::size_t>(breite * hoehe, 1) * sizeof(float),
                                                 alignof(float)))),
      quelle_(&quelle),
      breite_(static_cast<std::ptrdiff_t>(breite)),
      anzahl_(breite * hoehe) {}

Feld::~Feld() {
  if (daten_) quelle_->deallocate(daten_, std::max<std::size_t>(anzahl_, 1) * sizeof(float), alignof(float));
}

Feld::Feld(Feld&& anderes) noexcept
    : daten_(std::exchange(anderes.daten_, nullptr)),
      quelle_(anderes.quelle_),
      breite_(anderes.breite_),
      anzahl_(std::exchange(anderes.anzahl_, 0)) {}

Feld& Feld::operator=(Feld&& anderes) noexcept {
  std::swap(daten_, anderes.daten_);
  std::swap(quelle_, anderes.quelle_);
  std::swap(breite_, anderes.breite_);
  std::swap(anzahl_, anderes.anzahl_);
  return *this;
}

std::uint64_t SpeicherbedarfKB(std::int32_t Nx, std::int32_t Ny, std::int32_t Nz) {
  // 16 bytes per grid element and 4 per level may exceed 64 bits, their
  // kilobytes never do: split off whole kilobytes before multiplying.
  const std::uint64_t e = Extent(Nx, 4) * Extent(Ny, 4);  // both below 2^32
  const std::uint64_t z = Extent(Nz, 3);
  return e / 64 + z / 256 + KilobytesUp(16 * (e % 64) + 4 * (z % 256));
}

std::optional<Speichermangel> ErzeugeGitterfelder(Gitterfelder& felder, std::int32_t Nx, std::int32_t Ny,
                                                  std::int32_t Nz, std::uint64_t speicherKB,
                                                  std::pmr::memory_resource& quelle) {
  const std::uint64_t breite = Extent(Nx, 4);
  const std::uint64_t hoehe = Extent(Ny, 4);
  const std::uint64_t e = breite * hoehe;
  const std::uint64_t z = Extent(Nz, 3);
  const std::uint64_t bedarfKB = SpeicherbedarfKB(Nx, Ny, Nz);

  // The byte count 16e + 4z must fit std::size_t before it may be compared.
  constexpr std::uint64_t groesste = std::numeric_limits<std::size_t>::max();
  const bool zaehlbar = z <= groesste / 4 && e <= (groesste - 4 * z) / 16;
  if (!zaehlbar || (speicherKB != 0 && bedarfKB > speicherKB)) return Speichermangel{0, bedarfKB};

  Gitterfelder neu;
  neu.Nx = Nx;
  neu.Ny = Ny;
  neu.Nz = Nz;
  std::uint64_t belegt = 0;  // bytes reserved so far
  try {
    for (Feld* feld : {&neu.H, &neu.Hmod, &neu.YDX, &neu.YDY}) {
      *feld = Feld(breite, hoehe, quelle);
      belegt += 4 * e;
    }
    neu.yzz = Feld(z, 1, quelle);
  } catch (const std::bad_alloc&) {
    return Speichermangel{KilobytesUp(belegt), bedarfKB};
  }
  felder = std::move(neu);
  return std::nullopt;
}
