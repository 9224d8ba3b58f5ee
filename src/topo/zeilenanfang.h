// The 36 leading columns of a grid record, written fresh for every point:
//   1-4 x index, 5-8 y index (integers; a 4-digit y index touches the x index),
//   10-18 YDX and 20-28 YDY (whole numbers with a trailing point),
//   30-36 height (2 decimals); columns 9, 19, 29 blank.
// A value that does not fit shows as asterisks; Inf/NaN left-aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline constexpr std::size_t nZeilenanfang = 36;

// Renders the prefixes of grid records one after the other. YDX and YDY
// repeat from point to point in most files, so their columns are taken over
// from the previous prefix where both are the same bits.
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
  std::uint32_t ydx_ = 0, ydy_ = 0;
  bool gemerkt_ = false;
  char mitte_[19];  // columns 10-28 for ydx_ and ydy_
};

// One prefix on its own.
inline void FormatiereZeilenanfang(char* cZeilenanfang, std::int32_t ix, std::int32_t iy, float ydx,
                                   float ydy, float hmod) {
  Zeilenanfang().formatiere(cZeilenanfang, ix, iy, ydx, ydy, hmod);
}

// A field of the prefix did not fit: a field that does not fit is all
// asterisks, so its first column tells.
inline bool HatSterne(const char* zeilenanfang) {
  for (const std::size_t feld : {0, 4, 9, 19, 29})
    if (zeilenanfang[feld] == '*') return true;
  return false;
}

// Asterisks are no number to any reader of the file: the run ends with a
// diagnostic naming the output datei, the record and the field.
[[noreturn]] void MeldeSterne(std::string_view zeile, const std::string& datei, std::int64_t satznummer,
                              std::int32_t ix, std::int32_t iy);
