#include "records/inhaltssumme.h"

#include <algorithm>
#include <cstring>

namespace {

// Odd constants with their bits well spread.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9u;

std::uint64_t Wort(const char* p) {
  std::uint64_t wort;
  std::memcpy(&wort, p, 8);
  return wort;
}

// One word into a lane: the full 128-bit product of the lane xor the word
// with an odd constant, its halves folded together. A product's top bit
// depends on its factor's top bit alone, so with only the low 64 bits kept a
// flipped top bit came out as one fixed flipped bit, which the same lane's
// next word could flip back; the high half spreads any change over bits
// that depend on the lane's whole value.
std::uint64_t Mische(std::uint64_t bahn, std::uint64_t wort) {
  const unsigned __int128 produkt = static_cast<unsigned __int128>(bahn ^ wort) * kP1;
  return static_cast<std::uint64_t>(produkt >> 64) ^ static_cast<std::uint64_t>(produkt);
}

}  // namespace

void Inhaltssumme::streifen(const char* p, std::size_t n) {
  // In locals, so that the lanes stay in registers.
  std::uint64_t b[kBahnen];
  std::copy_n(bahnen_, kBahnen, b);
  for (const char* ende = p + n; p < ende; p += kStreifen)
    for (std::size_t i = 0; i < kBahnen; ++i) b[i] = Mische(b[i], Wort(p + 8 * i));
  std::copy_n(b, kBahnen, bahnen_);
}

void Inhaltssumme::fuettere(const char* daten, std::size_t n) {
  laenge_ += n;
  if (restLaenge_ > 0) {
    const std::size_t teil = std::min(n, kStreifen - restLaenge_);
    std::memcpy(rest_ + restLaenge_, daten, teil);
    restLaenge_ += teil;
    daten += teil;
    n -= teil;
    if (restLaenge_ < kStreifen) return;
    streifen(rest_, kStreifen);
    restLaenge_ = 0;
  }
  const std::size_t ganz = n - n % kStreifen;
  streifen(daten, ganz);
  std::memcpy(rest_, daten + ganz, n - ganz);
  restLaenge_ = n - ganz;
}

std::uint64_t Inhaltssumme::wert() const {
  std::uint64_t summe = Mische(kP3, laenge_);
  for (const std::uint64_t bahn : bahnen_) summe = Mische(summe, bahn);
  for (std::size_t i = 0; i < restLaenge_; ++i) summe = Mische(summe, static_cast<unsigned char>(rest_[i]));
  // Every bit of the end reaches every bit of the sum.
  summe ^= summe >> 33;
  summe *= kP2;
  summe ^= summe >> 29;
  summe *= kP3;
  return summe ^ (summe >> 32);
}
