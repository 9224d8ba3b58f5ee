#include "recordio/zahleingabe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

// True for the letter `lower` in either case (only ASCII letters map onto one).
bool IsLetter(char c, char lower) { return (c | 0x20) == lower; }

bool IsExponentLetter(char c) {
  return IsLetter(c, 'e') || IsLetter(c, 'd') || IsLetter(c, 'q');
}

// A real field seen without its blanks.
class Field {
 public:
  explicit Field(std::string_view text) : text_(text) { SkipBlanks(); }

  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek() const { return text_[pos_]; }
  void Advance() {
    last_ = pos_++;
    SkipBlanks();
  }

  // Where a fault shows: the current character, or the last one when the
  // field ended while more was needed.
  std::size_t Where() const { return AtEnd() ? last_ : pos_; }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t last_ = 0;
};

// Far beyond any exponent a float can use, and far from int64 overflow.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// Reads the digits of an exponent; false when there are none.
bool ReadExponentDigits(Field& f, std::int64_t& exponent) {
  if (f.AtEnd() || !IsDigit(f.Peek())) return false;
  do {
    exponent = std::min(exponent * 10 + (f.Peek() - '0'), kExponentCap);
    f.Advance();
  } while (!f.AtEnd() && IsDigit(f.Peek()));
  return true;
}

// Reads the rest of INF or NAN after its first letter; true if the word is
// complete and nothing follows.
bool ReadWord(Field& f, std::string_view word) {
  for (char letter : word) {
    if (f.AtEnd() || !IsLetter(f.Peek(), letter)) return false;
    f.Advance();
  }
  return f.AtEnd();
}

// digits * 10^exponent, correctly rounded. Ten digits stay below 2^53 and
// 10^0..10^22 are exact doubles, so there one multiplication or division is
// the correctly rounded result; elsewhere the library conversion is.
double ScaleDecimal(std::uint64_t digits, std::int64_t exponent) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                       1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
                                       1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::int64_t kExact = 22;
  if (digits == 0) return 0.0;
  const auto value = static_cast<double>(digits);
  if (exponent >= 0 && exponent <= kExact) return value * kPowers[exponent];
  if (exponent < 0 && exponent >= -kExact) return value / kPowers[-exponent];

  // Past +-9999 every ten-digit mantissa is out of double range either way.
  exponent = std::clamp<std::int64_t>(exponent, -9999, 9999);
  char text[24];  // ten digits, 'e', sign and four digits
  char* end = std::to_chars(text, text + 10, digits).ptr;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, exponent).ptr;
  double result = 0.0;
  if (std::from_chars(text, end, result).ec == std::errc::result_out_of_range) {
    return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return result;
}

float WithSign(float value, bool negative) { return negative ? -value : value; }

}  // namespace

bool LeseGanzzahl(std::string_view text, std::int32_t& wert, Zahlfehler& fehler) {
  std::int32_t schlicht;
  if (!text.empty() && LeseSchlichteGanzzahl(text, schlicht) == text.size()) {
    wert = schlicht;
    return true;
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && IsSign(text[i])) negative = text[i++] == '-';

  // Saturates just past the range, so any number of digits is safe.
  constexpr std::int64_t kMaxMagnitude = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) {
      fehler = {Fehlerart::ZeichenInZahl, i};
      return false;
    }
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kMaxMagnitude + 1);
  }
  if (magnitude > (negative ? kMaxMagnitude : kMaxMagnitude - 1)) {
    fehler = {Fehlerart::GanzzahlBereich, 0};
    return false;
  }
  wert = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::size_t LeseSchlichteReal(std::string_view text, float& wert) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && IsSign(text[0])) ++i;
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      ++count;
      decimals += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (count == 0 || count > 10) return 0;
  wert = WithSign(static_cast<float>(ScaleDecimal(digits, -decimals)), negative);
  return i;
}

std::size_t LeseSchlichteGanzzahl(std::string_view text, std::int32_t& wert) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && IsSign(text[0])) ++i;
  const std::size_t erste = i;
  std::int32_t betrag = 0;  // nine digits cannot overflow
  for (; i < text.size() && IsDigit(text[i]) && i - erste < 9; ++i) betrag = betrag * 10 + (text[i] - '0');
  if (i == erste || (i < text.size() && IsDigit(text[i]))) return 0;
  wert = negative ? -betrag : betrag;
  return i;
}

bool LeseReal(std::string_view feld, float& wert, Zahlfehler& fehler) {
  float schlicht;
  if (!feld.empty() && LeseSchlichteReal(feld, schlicht) == feld.size()) {
    wert = schlicht;
    return true;
  }
  Field f(feld);
  if (f.AtEnd()) {
    wert = 0.0f;
    return true;
  }
  const auto fail = [&](Fehlerart art, std::size_t stelle) {
    fehler = {art, stelle};
    return false;
  };

  bool negative = false;
  if (IsSign(f.Peek())) {
    negative = f.Peek() == '-';
    f.Advance();
  }

  if (!f.AtEnd() && (IsLetter(f.Peek(), 'i') || IsLetter(f.Peek(), 'n'))) {
    const bool infinite = IsLetter(f.Peek(), 'i');
    f.Advance();
    if (!ReadWord(f, infinite ? "nf" : "an")) {
      return fail(Fehlerart::ZeichenInZahl, f.Where());
    }
    wert = WithSign(infinite ? std::numeric_limits<float>::infinity()
                             : std::numeric_limits<float>::quiet_NaN(),
                    negative);
    return true;
  }

  // Mantissa: the first ten significant digits are kept; later ones before
  // the point only scale, later ones after it are dropped.
  std::uint64_t digits = 0;
  int kept = 0;
  std::int64_t scale = 0;
  bool any_digit = false;
  bool point = false;
  for (; !f.AtEnd(); f.Advance()) {
    const char c = f.Peek();
    if (IsDigit(c)) {
      any_digit = true;
      if (kept < 10) {
        if (digits != 0 || c != '0') {
          digits = digits * 10 + static_cast<unsigned>(c - '0');
          ++kept;
        }
        if (point) --scale;
      } else if (!point) {
        ++scale;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return fail(Fehlerart::ZeichenInZahl, f.Where());

  std::int64_t exponent = 0;
  if (!f.AtEnd()) {
    if (IsExponentLetter(f.Peek())) f.Advance();
    else if (!IsSign(f.Peek())) return fail(Fehlerart::ZeichenInZahl, f.Where());
    bool negative_exponent = false;
    if (!f.AtEnd() && IsSign(f.Peek())) {
      negative_exponent = f.Peek() == '-';
      f.Advance();
    }
    if (!ReadExponentDigits(f, exponent) || !f.AtEnd()) {
      return fail(Fehlerart::ZeichenInZahl, f.Where());
    }
    if (negative_exponent) exponent = -exponent;
  }

  const auto magnitude = static_cast<float>(ScaleDecimal(digits, scale + exponent));
  const float value = WithSign(magnitude, negative);
  if (std::isinf(value)) return fail(Fehlerart::RealBereich, 0);
  wert = value;
  return true;
}
