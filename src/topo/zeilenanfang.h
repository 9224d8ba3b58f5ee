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

// Writes exactly nZeilenanfang characters, no terminator.
void FormatiereZeilenanfang(char* cZeilenanfang, std::int32_t ix, std::int32_t iy, float ydx,
                            float ydy, float hmod);

// The grid record satz rewritten: the prefix of these values, then satz from
// column 37 on, written to ziel without trailing blanks. ziel takes at least
// max(nZeilenanfang, satz.size()) characters; returns the length written.
std::size_t ErsetzeZeilenanfang(char* ziel, std::string_view satz, std::int32_t ix, std::int32_t iy,
                                float ydx, float ydy, float hmod);

// A field of the prefix did not fit and shows asterisks.
inline bool HatSterne(const char* zeilenanfang) {
  return std::memchr(zeilenanfang, '*', nZeilenanfang) != nullptr;
}

// Asterisks are no number to any reader of the file: the run ends with a
// diagnostic naming the output datei, the record and the field.
[[noreturn]] void MeldeSterne(std::string_view zeile, const std::string& datei, std::int64_t satznummer,
                              std::int32_t ix, std::int32_t iy);
