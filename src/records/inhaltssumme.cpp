#include "records/inhaltssumme.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kFaktor = 0x9E3779B97F4A7C15u;  // odd: every word change shows

std::uint64_t Wort(const char* p) {
  std::uint64_t wort;
  std::memcpy(&wort, p, 8);
  return wort;
}

}  // namespace

void Inhaltssumme::streifen(const char* p, std::size_t n) {
  std::uint64_t a = bahnen_[0], b = bahnen_[1], c = bahnen_[2], d = bahnen_[3];
  for (const char* ende = p + n; p < ende; p += kStreifen) {
    a = a * kFaktor + Wort(p);
    b = b * kFaktor + Wort(p + 8);
    c = c * kFaktor + Wort(p + 16);
    d = d * kFaktor + Wort(p + 24);
  }
  bahnen_[0] = a;
  bahnen_[1] = b;
  bahnen_[2] = c;
  bahnen_[3] = d;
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
  std::uint64_t summe = laenge_;
  for (const std::uint64_t bahn : bahnen_) summe = summe * kFaktor + bahn;
  for (std::size_t i = 0; i < restLaenge_; ++i) summe = summe * kFaktor + static_cast<unsigned char>(rest_[i]);
  return summe;
}
