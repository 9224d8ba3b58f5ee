#include "records/inhaltssumme.h"

#include <algorithm>
#include <cstring>

namespace {

// Odd constants with their bits well spread.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9u;

constexpr std::uint64_t kAnfangsbahnen[] = {0x243F6A8885A308D3u, 0x13198A2E03707344u, 0xA4093822299F31D0u,
                                            0x082EFA98EC4E6C89u, 0x452821E638D01377u, 0xBE5466CF34E90C6Cu,
                                            0xC0AC29B7C97C50DDu, 0x3F84D5B5B5470917u};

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

void Inhaltssumme::beginneAbschnitt() {
  std::copy_n(kAnfangsbahnen, kBahnen, bahnen_);
  restLaenge_ = 0;
}

void Inhaltssumme::schliesseAbschnitt() {
  // Its number in the stream goes in first, so that no two segments can
  // trade places unseen.
  std::uint64_t summe = Mische(kP2, (laenge_ - 1) / kAbschnitt);
  for (const std::uint64_t bahn : bahnen_) summe = Mische(summe, bahn);
  abschnitte_ += summe;
  beginneAbschnitt();
}

void Inhaltssumme::streifen(const char* p, std::size_t n) {
  // In locals, so that the lanes stay in registers.
  std::uint64_t b[kBahnen];
  std::copy_n(bahnen_, kBahnen, b);
  for (const char* ende = p + n; p < ende; p += kStreifen)
    for (std::size_t i = 0; i < kBahnen; ++i) b[i] = Mische(b[i], Wort(p + 8 * i));
  std::copy_n(b, kBahnen, bahnen_);
}

void Inhaltssumme::fuettere(const char* daten, std::size_t n) {
  while (n > 0) {
    // What of the current segment is left: segments end on whole stripes.
    const std::size_t platz = kAbschnitt - static_cast<std::size_t>(laenge_ % kAbschnitt);
    std::size_t teil = std::min(n, platz);
    laenge_ += teil;
    n -= teil;
    if (restLaenge_ > 0) {
      const std::size_t auffuellen = std::min(teil, kStreifen - restLaenge_);
      std::memcpy(rest_ + restLaenge_, daten, auffuellen);
      restLaenge_ += auffuellen;
      daten += auffuellen;
      teil -= auffuellen;
      if (restLaenge_ == kStreifen) {
        streifen(rest_, kStreifen);
        restLaenge_ = 0;
      }
    }
    const std::size_t ganz = teil - teil % kStreifen;
    streifen(daten, ganz);
    std::memcpy(rest_ + restLaenge_, daten + ganz, teil - ganz);
    restLaenge_ += teil - ganz;
    daten += teil;
    if (laenge_ % kAbschnitt == 0) schliesseAbschnitt();
  }
}

Inhaltssumme Inhaltssumme::ab(std::uint64_t anfang) {
  Inhaltssumme teil;
  teil.laenge_ = anfang;
  return teil;
}

void Inhaltssumme::haengeAn(const Inhaltssumme& teil) {
  abschnitte_ += teil.abschnitte_;
  std::copy_n(teil.bahnen_, kBahnen, bahnen_);
  std::memcpy(rest_, teil.rest_, kStreifen);
  restLaenge_ = teil.restLaenge_;
  laenge_ = teil.laenge_;
}

std::uint64_t Inhaltssumme::wert() const {
  std::uint64_t summe = Mische(kP3, laenge_);
  summe = Mische(summe, abschnitte_);
  for (const std::uint64_t bahn : bahnen_) summe = Mische(summe, bahn);
  for (std::size_t i = 0; i < restLaenge_; ++i) summe = Mische(summe, static_cast<unsigned char>(rest_[i]));
  // Every bit of the end reaches every bit of the sum.
  summe ^= summe >> 33;
  summe *= kP2;
  summe ^= summe >> 29;
  summe *= kP3;
  return summe ^ (summe >> 32);
}
