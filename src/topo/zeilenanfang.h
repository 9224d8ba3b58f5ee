// The 36 leading columns of a grid record, written fresh for every point:
// the one description of their layout, which the renderer, the check for
// asterisks, its diagnostic and the fixed-form reader all follow.
//   1-4 x index, 5-8 y index (integers; a 4-digit y index touches the x index),
//   10-18 YDX and 20-28 YDY (whole numbers with a trailing point),
//   30-36 height (2 decimals); columns 9, 19, 29 blank.
// A value that does not fit shows as asterisks; Inf/NaN left-aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t nZeilenanfang = 36;

// A field of the prefix: its first column (from 0), its width, its decimals
// (-1: an integer), and what it holds, as a finding about a record names it
// and as the diagnostic for a value that does not fit names it.
struct Anfangsfeld {
  std::size_t anfang, breite;
  int dezimalen;
  const char* name;
  const char* beimSchreiben;
  constexpr std::size_t ende() const { return anfang + breite; }
};

enum Anfangsfeldnummer { kXIndex, kYIndex, kYDX, kYDY, kHoehe };

inline constexpr Anfangsfeld kAnfangsfelder[] = {
    {0, 4, -1, "the x index", "an index"},
    {4, 4, -1, "the y index", "an index"},
    {9, 9, 0, "YDX", "YDX"},
    {19, 9, 0, "YDY", "YDY"},
    {29, 7, 2, "the height", "the smoothed height"},
};
static_assert(kAnfangsfelder[kHoehe].ende() == nZeilenanfang);

// Renders the prefixes of grid records one after the other. The y index
// stays the same along a row, and YDX and YDY repeat from point to point in
// most files, so their columns are taken over from the previous prefix where
// the values are the same (for YDX and YDY: both the same bits).
class Zeilenanfang {
 public:
  // Writes exactly nZeilenanfang characters, no terminator.
  void formatiere(char* cZeilenanfang, std::int32_t ix, std::int32_t iy, float ydx, float ydy,
                  float hmod);

  // The grid record satz rewritten: the prefix of these values, then satz
  // from column 37 on, written to ziel without trailing blanks. ziel takes at
  // least max(nZeilenanfang, satz.size()) characters; returns the length.
  std::size_t ersetze(char* ziel, std::string_view satz, std::int32_t ix, std::int32_t iy, float ydx,
                      float ydy, float hmod);

 private:
  static constexpr std::size_t kMitte = kAnfangsfelder[kYDX].anfang;
  static constexpr std::size_t kMittenbreite = kAnfangsfelder[kYDY].ende() - kMitte;

  std::int32_t iy_ = 0;
  bool iyGemerkt_ = false;
  char iyText_[kAnfangsfelder[kYIndex].breite];  // the columns of the y index for iy_
  std::uint32_t ydx_ = 0, ydy_ = 0;
  bool gemerkt_ = false;
  char mitte_[kMittenbreite];  // the columns of YDX and YDY for ydx_ and ydy_
};

// One prefix on its own.
inline void FormatiereZeilenanfang(char* cZeilenanfang, std::int32_t ix, std::int32_t iy, float ydx,
                                   float ydy, float hmod) {
  Zeilenanfang().formatiere(cZeilenanfang, ix, iy, ydx, ydy, hmod);
}

// The field of a rendered prefix that did not fit its columns, or nullptr:
// a field that does not fit is all asterisks, so its first column tells.
inline const Anfangsfeld* FeldMitSternen(const char* zeilenanfang) {
  for (const Anfangsfeld& feld : kAnfangsfelder)
    if (zeilenanfang[feld.anfang] == '*') return &feld;
  return nullptr;
}
