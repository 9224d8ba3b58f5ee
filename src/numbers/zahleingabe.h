// Numbers read from text: the integer rules and the real field rules.
//
// Integer: leading blanks, one sign and leading zeros are passed over, then
// decimal digits only; no digit at all reads as 0; outside 32 bits is an error.
// Real: blanks anywhere are ignored (all blanks read as 0), a tab is an error;
// optional sign, digits with at most one point, optional exponent written as
// E, D or Q (any case) plus an optionally signed integer, or as a bare sign plus
// an integer (1.5-3 is 0.0015); INF and NAN words; only the first ten
// significant digits count, further ones only shift the magnitude; the value is
// formed in double (correctly rounded) and then rounded to float; a value that
// does not fit a float is an error; one too small may become 0 or subnormal.
// Fields have no implied decimals.
//
// On failure both return false, fill fehler and leave wert unchanged. Where a
// field ends while more was needed (".", "1e+"), stelle is its last non-blank
// character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numbers/fehlerart.h"

struct Zahlfehler {
  Fehlerart art;       // ZeichenInZahl, GanzzahlBereich or RealBereich
  std::size_t stelle;  // index in the text of the offending character (ZeichenInZahl)
};

bool LeseGanzzahl(std::string_view text, std::int32_t& wert, Zahlfehler& fehler);
bool LeseReal(std::string_view feld, float& wert, Zahlfehler& fehler);

// The plain forms at the start of text, in one sweep, for readers that find
// the end of a value themselves: an optional sign and at most ten digits with
// at most one point (real), or an optional sign and at most nine digits
// (integer). Returns the number of characters taken, 0 when text does not
// start with such a form (wert is then unchanged); the value is the one the
// full rules give for those characters.
std::size_t LeseSchlichteReal(std::string_view text, float& wert);
std::size_t LeseSchlichteGanzzahl(std::string_view text, std::int32_t& wert);

// The same forms filling a field of `breite` columns, right-aligned: leading
// blanks, then a plain form that ends with the field. True with the value
// LeseSchlichte* give for the field's text after its blanks; false for a
// field of blanks or anything else. For the fixed layout of the grid
// records, which has them by the million: a loop of known length over the
// field, no search for its end.
template <std::size_t breite>
bool LeseGanzzahlfeld(const char* feld, std::int32_t& wert) {
  static_assert(breite >= 1 && breite <= 9, "nine digits cannot overflow");
  std::size_t i = 0;
  while (i < breite && feld[i] == ' ') ++i;
  bool negativ = false;
  if (i < breite && (feld[i] == '+' || feld[i] == '-')) negativ = feld[i++] == '-';
  if (i == breite) return false;
  std::int32_t betrag = 0;
  for (; i < breite; ++i) {
    const auto ziffer = static_cast<unsigned char>(feld[i] - '0');
    if (ziffer > 9) return false;
    betrag = betrag * 10 + ziffer;
  }
  wert = negativ ? -betrag : betrag;
  return true;
}

// ziffern * 10^-nachkomma with the sign, formed as LeseSchlichteReal forms it:
// the quotient in double, correctly rounded, then rounded to float.
float SchlichteRealGenau(std::uint64_t ziffern, int nachkomma, bool negativ);

// The same bits, faster where digits and power of ten are both exact floats
// (below 2^24, at most 10^10): then one float division is the correctly
// rounded quotient, and so is the double one rounded to float, since double
// carries more than twice float's digits.
inline float SchlichteReal(std::uint64_t ziffern, int nachkomma, bool negativ) {
  static constexpr float kPotenzen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (ziffern >= (std::uint64_t{1} << 24) || nachkomma < 0 || nachkomma > 10)
    return SchlichteRealGenau(ziffern, nachkomma, negativ);
  const float betrag = static_cast<float>(ziffern) / kPotenzen[nachkomma];
  return negativ ? -betrag : betrag;
}

template <std::size_t breite>
bool LeseRealfeld(const char* feld, float& wert) {
  static_assert(breite >= 1 && breite <= 10, "ten digits at most");
  std::size_t i = 0;
  while (i < breite && feld[i] == ' ') ++i;
  bool negativ = false;
  if (i < breite && (feld[i] == '+' || feld[i] == '-')) negativ = feld[i++] == '-';
  if (i == breite) return false;
  std::uint64_t ziffern = 0;
  int nachkomma = 0;
  bool punkt = false, ziffer = false;
  for (; i < breite; ++i) {
    const auto z = static_cast<unsigned char>(feld[i] - '0');
    if (z <= 9) {
      ziffern = ziffern * 10 + z;
      ziffer = true;
      nachkomma += punkt;
    } else if (feld[i] == '.' && !punkt) {
      punkt = true;
    } else {
      return false;
    }
  }
  if (!ziffer) return false;
  wert = SchlichteReal(ziffern, nachkomma, negativ);
  return true;
}
