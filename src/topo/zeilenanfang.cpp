/*
 * Renders the 36 leading columns of a grid record and joins them to the rest of an existing one.
 * Two small templates take position, width and decimals from kAnfangsfelder. formatiere keeps the
 * text of the y index and of the YDX/YDY pair in the object and copies it while the values repeat,
 * so one object must not serve two threads at once. ersetze calls it first and then appends.
 */
#include "topo/zeilenanfang.h"

#include <bit>
#include <cstring>

#include "numbers/zahlausgabe.h"
#include "records/textsatz.h"

namespace {

// Into z, which holds the prefix from column `ab` (from 0) on.
template <Anfangsfeldnummer kNr>
void SchreibeFeld(char* z, float wert, std::size_t ab = 0) {
  // For YDY in mitte_, ab is 9, so the field at column 19 lands at offset 10.
  constexpr Anfangsfeld feld = kAnfangsfelder[kNr];
  SchreibeFestkommafeld<static_cast<int>(feld.breite), feld.dezimalen>(z + (feld.anfang - ab), wert);
}

template <Anfangsfeldnummer kNr>
void SchreibeFeld(char* z, std::int32_t wert, std::size_t ab = 0) {
  constexpr Anfangsfeld feld = kAnfangsfelder[kNr];
  SchreibeGanzzahlfeld<static_cast<int>(feld.breite)>(z + (feld.anfang - ab), wert);
}

}  // namespace

void Zeilenanfang::formatiere(char* z, std::int32_t ix, std::int32_t iy, float ydx, float ydy,
                              float hmod) {
  // Every column between the fields is blank.
  static_assert(kAnfangsfelder[kXIndex].ende() == kAnfangsfelder[kYIndex].anfang);
  static_assert(kAnfangsfelder[kYIndex].ende() + 1 == kAnfangsfelder[kYDX].anfang);
  static_assert(kAnfangsfelder[kYDX].ende() + 1 == kAnfangsfelder[kYDY].anfang);
  static_assert(kAnfangsfelder[kYDY].ende() + 1 == kAnfangsfelder[kHoehe].anfang);
  SchreibeFeld<kXIndex>(z, ix);
  // iy_ starts at 0, itself a valid index; the flag keeps a first call with 0 from copying iyText_
  // unfilled.
  if (!iyGemerkt_ || iy != iy_) {
    SchreibeFeld<kYIndex>(iyText_, iy, kAnfangsfelder[kYIndex].anfang);
    iy_ = iy;
    iyGemerkt_ = true;
  }
  std::memcpy(z + kAnfangsfelder[kYIndex].anfang, iyText_, sizeof iyText_);
  z[kAnfangsfelder[kYIndex].ende()] = ' ';
  // Bits, not values: 0.0 and -0.0 are kept apart, while a repeated NaN, unequal to itself, still
  // matches.
  const auto x = std::bit_cast<std::uint32_t>(ydx), y = std::bit_cast<std::uint32_t>(ydy);
  if (!gemerkt_ || x != ydx_ || y != ydy_) {
    SchreibeFeld<kYDX>(mitte_, ydx, kMitte);
    mitte_[kAnfangsfelder[kYDX].ende() - kMitte] = ' ';
    SchreibeFeld<kYDY>(mitte_, ydy, kMitte);
    ydx_ = x;
    ydy_ = y;
    gemerkt_ = true;
  }
  std::memcpy(z + kMitte, mitte_, sizeof mitte_);
  z[kAnfangsfelder[kYDY].ende()] = ' ';
  SchreibeFeld<kHoehe>(z, hmod);
}

std::size_t Zeilenanfang::ersetze(char* ziel, std::string_view satz, std::int32_t ix, std::int32_t iy,
                                  float ydx, float ydy, float hmod) {
  formatiere(ziel, ix, iy, ydx, ydy, hmod);
  const std::string_view rest =
      satz.size() > nZeilenanfang ? OhneEndblanks(satz.substr(nZeilenanfang)) : std::string_view();
  // Inf or NaN stands left-aligned in the height, so a prefix without a rest can end in blanks
  // too.
  if (rest.empty()) return OhneEndblanks({ziel, nZeilenanfang}).size();
  std::memcpy(ziel + nZeilenanfang, rest.data(), rest.size());
  return nZeilenanfang + rest.size();
}
