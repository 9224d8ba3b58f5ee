#include "smoothing/gitterfelder.h"

#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include "recordio/laufende.h"

namespace {

// Extent n + zusatz in 64 bits, so that no size overflows; never negative.
std::uint64_t Extent(std::int32_t n, int zusatz) {
  const std::int64_t e = std::int64_t{n} + zusatz;
  return e > 0 ? static_cast<std::uint64_t>(e) : 0;
}

std::uint64_t KilobytesUp(std::uint64_t bytes) { return bytes / 1024 + (bytes % 1024 != 0); }

[[noreturn]] void MeldeSpeichermangel(std::uint64_t kb_belegt, std::uint64_t kb_benoetigt) {
  Laufzeitfehler fehler{Fehlerart::Speicher};
  fehler.ort = "ErzeugeGitterfelder";
  fehler.kb_belegt = kb_belegt;
  fehler.kb_benoetigt = kb_benoetigt;
  MeldeLaufzeitfehler(fehler);
}

}  // namespace

Feld::Feld(std::size_t breite, std::size_t hoehe)
    // Not initialised: the pages stay untouched until the reader fills them.
    : speicher_(breite * hoehe * sizeof(float)),
      breite_(static_cast<std::ptrdiff_t>(breite)),
      anzahl_(breite * hoehe) {}

std::uint64_t PhysischerSpeicherKB() {
  std::ifstream meminfo("/proc/meminfo");
  std::string zeile;
  while (std::getline(meminfo, zeile)) {
    if (zeile.rfind("MemTotal:", 0) == 0) {
      std::istringstream werte(zeile.substr(9));
      std::uint64_t kb = 0;
      werte >> kb;
      return kb;
    }
  }
  return 0;
}

std::uint64_t SpeicherbedarfKB(std::int32_t Nx, std::int32_t Ny, std::int32_t Nz) {
  // 16 bytes per grid element and 4 per level may exceed 64 bits, their
  // kilobytes never do: split off whole kilobytes before multiplying.
  const std::uint64_t e = Extent(Nx, 4) * Extent(Ny, 4);  // both below 2^32
  const std::uint64_t z = Extent(Nz, 3);
  return e / 64 + z / 256 + KilobytesUp(16 * (e % 64) + 4 * (z % 256));
}

void ErzeugeGitterfelder(Gitterfelder& felder, std::int32_t Nx, std::int32_t Ny, std::int32_t Nz,
                         std::uint64_t speicherKB) {
  const std::uint64_t breite = Extent(Nx, 4);
  const std::uint64_t hoehe = Extent(Ny, 4);
  const std::uint64_t e = breite * hoehe;
  const std::uint64_t z = Extent(Nz, 3);
  const std::uint64_t bedarfKB = SpeicherbedarfKB(Nx, Ny, Nz);

  // The byte count 16e + 4z must fit std::size_t before it may be compared.
  constexpr std::uint64_t groesste = std::numeric_limits<std::size_t>::max();
  const bool zaehlbar = z <= groesste / 4 && e <= (groesste - 4 * z) / 16;
  if (!zaehlbar || (speicherKB != 0 && bedarfKB > speicherKB)) MeldeSpeichermangel(0, bedarfKB);

  Gitterfelder neu;
  neu.Nx = Nx;
  neu.Ny = Ny;
  neu.Nz = Nz;
  std::uint64_t belegt = 0;  // bytes reserved so far
  try {
    for (Feld* feld : {&neu.H, &neu.Hmod, &neu.YDX, &neu.YDY}) {
      *feld = Feld(breite, hoehe);
      belegt += 4 * e;
    }
    neu.yzz = Feld(z, 1);
  } catch (const std::bad_alloc&) {
    MeldeSpeichermangel(KilobytesUp(belegt), bedarfKB);
  }
  felder = std::move(neu);
}
