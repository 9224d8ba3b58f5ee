// Numbers written as text: the free-format forms of the run log and the
// fixed-width fields of column layouts. Pure functions; they touch no file.
//
// Every real is rounded through its exact value converted to sixteen
// significant decimal digits, then to the digits shown, exact ties to even
// (a tie with no digit kept rounds to zero); never more than nine significant
// digits are produced.
#pragma once

#include <cstdint>

// Free-format integer: digits, minus sign when negative, no padding.
// Writes at most 11 characters at p and returns the end.
char* SchreibeGanzzahl(char* p, std::int32_t wert);

// Free-format real, nine significant digits: 0.1 <= |v| < 1e9 in fixed-point
// form (12.5000000, 0.100000001), else exponent form (1.00000000E+09,
// 0.00000000E+00, also for -0.0); Inf, NaN with a minus sign when the sign
// bit is set. Writes at most 15 characters at p and returns the end.
char* SchreibeReal(char* p, float wert);

// Integer field of width breite (>= 1), right-aligned; breite asterisks when
// it does not fit.
void SchreibeGanzzahlfeld(char* feld, int breite, std::int32_t wert);

// Fixed-point field of width breite with dezimalen (>= 0) digits after the
// point, right-aligned; no minus sign unless a non-zero digit is shown; the 0
// before the point is left out when only that does not fit; breite asterisks
// when it does not fit; Inf/NaN left-aligned, padded with blanks.
void SchreibeFestkommafeld(char* feld, int breite, int dezimalen, float wert);

// The same two fields with their widths fixed, for the grid-record prefix,
// which writes millions of them: the integer field of width 4, and the
// fixed-point fields of width 7 with 2 decimals and of width 9 with none.
// The same bytes as the general routines, in fewer steps for the usual
// values.
template <int breite>
void SchreibeGanzzahlfeld(char* feld, std::int32_t wert);
template <int breite, int dezimalen>
void SchreibeFestkommafeld(char* feld, float wert);
