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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// A real field read by position. A column of a file mostly holds fields of
// one shape: the blanks, the sign and the point in the same places, digits
// in the others. Realfeldgestalt remembers the shape of the last field it
// read in full and reads a field of that shape as one word: its non-digits
// compared at once, its digits checked and summed at once. The value is the
// one LeseRealfeld<breite> gives, which also reads every other field. A
// field of nine columns needs its point, a sign or a blank among them.
//
// lies() loads the eight bytes that end the field, so the 8 - breite bytes
// before a narrower field must be readable; they are not looked at.
template <std::size_t breite>
class Realfeldgestalt {
  static_assert(breite >= 1 && breite <= 9, "eight digits and one more byte at most");

 public:
  bool lies(const char* feld, float& wert) {
    if (std::endian::native == std::endian::little && bekannt_ && liesNachGestalt(feld, wert)) return true;
    if (!LeseRealfeld<breite>(feld, wert)) return false;
    lerne(feld);
    return true;
  }

 private:
  static constexpr std::uint64_t kNullen = 0x3030303030303030;
  // A field of nine columns: the first outside the word.
  static constexpr std::size_t kVorWort = breite == 9 ? 1 : 0;

  static std::uint64_t Wort(const char* feld) {
    std::uint64_t w;
    std::memcpy(&w, feld + breite - 8, 8);
    return w;
  }
  // Eight digit characters, the first in the lowest byte.
  static bool AchtZiffern(std::uint64_t x) {
    constexpr std::uint64_t kOben = 0xF0F0F0F0F0F0F0F0;
    return ((x & kOben) | (((x + 0x0606060606060606) & kOben) >> 4)) == 0x3333333333333333;
  }
  static std::uint32_t AchtZiffernWert(std::uint64_t x) {
    x -= kNullen;
    x = x * 10 + (x >> 8);
    x = (((x & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((x >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    return static_cast<std::uint32_t>(x);
  }

  bool liesNachGestalt(const char* feld, float& wert) const {
    const std::uint64_t w = Wort(feld);
    if ((w & gleich_) != vorlage_) return false;
    std::uint64_t x = (w & ziffern_) | (kNullen & ~ziffern_);
    if (!AchtZiffern(x)) return false;
    std::uint64_t vorn = '0';
    if constexpr (kVorWort == 1) {
      const auto erstes = static_cast<unsigned char>(feld[0]);
      if (erstesZiffer_) {
        if (erstes - unsigned{'0'} > 9) return false;
        vorn = erstes;
      } else if (erstes != erstes_) {
        return false;
      }
    }
    // The point taken out, the digits after it moved up to close the gap,
    // and a leading digit put in front.
    if (punktImWort_) x = (((x & vorPunkt_) | ((x >> 8) & ~vorPunkt_)) << 8) | vorn;
    wert = SchlichteReal(AchtZiffernWert(x), nachkomma_, negativ_);
    return true;
  }

  // The shape of a field that LeseRealfeld read.
  void lerne(const char* feld) {
    gleich_ = vorlage_ = ziffern_ = vorPunkt_ = 0;
    punktImWort_ = negativ_ = erstesZiffer_ = false;
    nachkomma_ = 0;
    int anzahl = 0;
    bool punkt = false;
    for (std::size_t i = 0; i < breite; ++i) {
      const auto c = static_cast<unsigned char>(feld[i]);
      const bool ziffer = c - unsigned{'0'} <= 9;
      anzahl += ziffer;
      nachkomma_ += ziffer && punkt;
      punkt = punkt || c == '.';
      negativ_ = negativ_ || c == '-';
      if (i < kVorWort) {
        erstesZiffer_ = ziffer;
        erstes_ = c;
        continue;
      }
      const int schub = 8 * static_cast<int>(i + 8 - breite);
      if (ziffer) {
        ziffern_ |= std::uint64_t{0xFF} << schub;
      } else {
        gleich_ |= std::uint64_t{0xFF} << schub;
        vorlage_ |= std::uint64_t{c} << schub;
        if (c == '.') {
          punktImWort_ = true;
          vorPunkt_ = (std::uint64_t{1} << schub) - 1;
        }
      }
    }
    bekannt_ = anzahl <= 8;
  }

  bool bekannt_ = false;
  std::uint64_t gleich_ = 0, vorlage_ = 0;  // the bytes of the word that are no digits, and what they hold
  std::uint64_t ziffern_ = 0;                // the bytes of the word that hold digits
  std::uint64_t vorPunkt_ = 0;               // the bytes before the point
  bool punktImWort_ = false;
  bool erstesZiffer_ = false;  // nine columns: the first, a digit or erstes_
  unsigned char erstes_ = 0;
  int nachkomma_ = 0;
  bool negativ_ = false;
};
