// The 36 leading columns of a grid record, written fresh for every point:
//   1-4 x index, 5-8 y index (integers; a 4-digit y index touches the x index),
//   10-18 YDX and 20-28 YDY (whole numbers with a trailing point),
//   30-36 height (2 decimals); columns 9, 19, 29 blank.
// A value that does not fit shows as asterisks; Inf/NaN left-aligned.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t nZeilenanfang = 36;

// Writes exactly nZeilenanfang characters, no terminator.
void FormatiereZeilenanfang(char* cZeilenanfang, std::int32_t ix, std::int32_t iy, float ydx,
                            float ydy, float hmod);
