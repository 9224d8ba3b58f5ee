#include "numbers/zahleingabe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IstZiffer(char c) { return c >= '0' && c <= '9'; }
bool IstVorzeichen(char c) { return c == '+' || c == '-'; }

// True for the letter `lower` in either case (only ASCII letters map onto one).
bool IstBuchstabe(char c, char klein) { return (c | 0x20) == klein; }

bool IstExponentbuchstabe(char c) {
  return IstBuchstabe(c, 'e') || IstBuchstabe(c, 'd') || IstBuchstabe(c, 'q');
}

// A real field seen without its blanks.
class Feldleser {
 public:
  explicit Feldleser(std::string_view text) : text_(text) { ueberspringeBlanks(); }

  bool amEnde() const { return pos_ == text_.size(); }
  char zeichen() const { return text_[pos_]; }
  void weiter() {
    letzte_ = pos_++;
    ueberspringeBlanks();
  }

  // stelle a fault shows: the current character, or the last one when the
  // field ended while more was needed.
  std::size_t stelle() const { return amEnde() ? letzte_ : pos_; }

 private:
  void ueberspringeBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t letzte_ = 0;
};

// Far beyond any exponent a float can use, and far from int64 overflow.
constexpr std::int64_t kExponentGrenze = 1'000'000'000'000'000;

// Reads the digits of an exponent; false when there are none.
bool LeseExponentziffern(Feldleser& f, std::int64_t& exponent) {
  if (f.amEnde() || !IstZiffer(f.zeichen())) return false;
  do {
    exponent = std::min(exponent * 10 + (f.zeichen() - '0'), kExponentGrenze);
    f.weiter();
  } while (!f.amEnde() && IstZiffer(f.zeichen()));
  return true;
}

// Reads the rest of INF or NAN after its first letter; true if the word is
// complete and nothing follows.
bool LeseWort(Feldleser& f, std::string_view wort) {
  for (char buchstabe : wort) {
    if (f.amEnde() || !IstBuchstabe(f.zeichen(), buchstabe)) return false;
    f.weiter();
  }
  return f.amEnde();
}

// digits * 10^exponent, correctly rounded. Ten digits stay below 2^53 and
// 10^0..10^22 are exact doubles, so there one multiplication or division is
// the correctly rounded result; elsewhere the library conversion is.
double SkaliereDezimal(std::uint64_t ziffern, std::int64_t exponent) {
  static constexpr double kPotenzen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                       1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
                                       1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::int64_t kExakt = 22;
  if (ziffern == 0) return 0.0;
  const auto zahl = static_cast<double>(ziffern);
  if (exponent >= 0 && exponent <= kExakt) return zahl * kPotenzen[exponent];
  if (exponent < 0 && exponent >= -kExakt) return zahl / kPotenzen[-exponent];

  // Past +-9999 every ten-digit mantissa is out of double range either way.
  exponent = std::clamp<std::int64_t>(exponent, -9999, 9999);
  char text[24];  // ten digits, 'e', sign and four digits
  char* ende = std::to_chars(text, text + 10, ziffern).ptr;
  *ende++ = 'e';
  ende = std::to_chars(ende, text + sizeof text, exponent).ptr;
  double ergebnis = 0.0;
  if (std::from_chars(text, ende, ergebnis).ec == std::errc::result_out_of_range) {
    return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return ergebnis;
}

float MitVorzeichen(float zahl, bool negativ) { return negativ ? -zahl : zahl; }

}  // namespace

bool LeseGanzzahl(std::string_view text, std::int32_t& wert, Zahlfehler& fehler) {
  std::int32_t schlicht;
  if (!text.empty() && LeseSchlichteGanzzahl(text, schlicht) == text.size()) {
    wert = schlicht;
    return true;
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negativ = false;
  if (i < text.size() && IstVorzeichen(text[i])) negativ = text[i++] == '-';

  // Saturates just past the range, so any number of digits is safe.
  constexpr std::int64_t kGroesstesBetrag = std::int64_t{1} << 31;
  std::int64_t groesse = 0;
  for (; i < text.size(); ++i) {
    if (!IstZiffer(text[i])) {
      fehler = {Fehlerart::ZeichenInZahl, i};
      return false;
    }
    groesse = std::min(groesse * 10 + (text[i] - '0'), kGroesstesBetrag + 1);
  }
  if (groesse > (negativ ? kGroesstesBetrag : kGroesstesBetrag - 1)) {
    fehler = {Fehlerart::GanzzahlBereich, 0};
    return false;
  }
  wert = static_cast<std::int32_t>(negativ ? -groesse : groesse);
  return true;
}

std::size_t LeseSchlichteReal(std::string_view text, float& wert) {
  std::size_t i = 0;
  const bool negativ = !text.empty() && text[0] == '-';
  if (!text.empty() && IstVorzeichen(text[0])) ++i;
  std::uint64_t ziffern = 0;
  int anzahl = 0, nachkomma = 0;
  bool punkt = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IstZiffer(c)) {
      ziffern = ziffern * 10 + static_cast<unsigned>(c - '0');
      ++anzahl;
      nachkomma += punkt;
    } else if (c == '.' && !punkt) {
      punkt = true;
    } else {
      break;
    }
  }
  if (anzahl == 0 || anzahl > 10) return 0;
  wert = SchlichteReal(ziffern, nachkomma, negativ);
  return i;
}

float SchlichteRealGenau(std::uint64_t ziffern, int nachkomma, bool negativ) {
  return MitVorzeichen(static_cast<float>(SkaliereDezimal(ziffern, -nachkomma)), negativ);
}

std::size_t LeseSchlichteGanzzahl(std::string_view text, std::int32_t& wert) {
  std::size_t i = 0;
  const bool negativ = !text.empty() && text[0] == '-';
  if (!text.empty() && IstVorzeichen(text[0])) ++i;
  const std::size_t erste = i;
  std::int32_t betrag = 0;  // nine digits cannot overflow
  for (; i < text.size() && IstZiffer(text[i]) && i - erste < 9; ++i) betrag = betrag * 10 + (text[i] - '0');
  if (i == erste || (i < text.size() && IstZiffer(text[i]))) return 0;
  wert = negativ ? -betrag : betrag;
  return i;
}

bool LeseReal(std::string_view feld, float& wert, Zahlfehler& fehler) {
  float schlicht;
  if (!feld.empty() && LeseSchlichteReal(feld, schlicht) == feld.size()) {
    wert = schlicht;
    return true;
  }
  Feldleser f(feld);
  if (f.amEnde()) {
    wert = 0.0f;
    return true;
  }
  const auto scheitere = [&](Fehlerart art, std::size_t stelle) {
    fehler = {art, stelle};
    return false;
  };

  bool negativ = false;
  if (IstVorzeichen(f.zeichen())) {
    negativ = f.zeichen() == '-';
    f.weiter();
  }

  if (!f.amEnde() && (IstBuchstabe(f.zeichen(), 'i') || IstBuchstabe(f.zeichen(), 'n'))) {
    const bool infinite = IstBuchstabe(f.zeichen(), 'i');
    f.weiter();
    if (!LeseWort(f, infinite ? "nf" : "an")) {
      return scheitere(Fehlerart::ZeichenInZahl, f.stelle());
    }
    wert = MitVorzeichen(infinite ? std::numeric_limits<float>::infinity()
                             : std::numeric_limits<float>::quiet_NaN(),
                    negativ);
    return true;
  }

  // Mantissa: the first ten significant digits are kept; later ones before
  // the point only scale, later ones after it are dropped.
  std::uint64_t ziffern = 0;
  int behalten = 0;
  std::int64_t skala = 0;
  bool irgendeineZiffer = false;
  bool punkt = false;
  for (; !f.amEnde(); f.weiter()) {
    const char c = f.zeichen();
    if (IstZiffer(c)) {
      irgendeineZiffer = true;
      if (behalten < 10) {
        if (ziffern != 0 || c != '0') {
          ziffern = ziffern * 10 + static_cast<unsigned>(c - '0');
          ++behalten;
        }
        if (punkt) --skala;
      } else if (!punkt) {
        ++skala;
      }
    } else if (c == '.' && !punkt) {
      punkt = true;
    } else {
      break;
    }
  }
  if (!irgendeineZiffer) return scheitere(Fehlerart::ZeichenInZahl, f.stelle());

  std::int64_t exponent = 0;
  if (!f.amEnde()) {
    if (IstExponentbuchstabe(f.zeichen())) f.weiter();
    else if (!IstVorzeichen(f.zeichen())) return scheitere(Fehlerart::ZeichenInZahl, f.stelle());
    bool negativerExponent = false;
    if (!f.amEnde() && IstVorzeichen(f.zeichen())) {
      negativerExponent = f.zeichen() == '-';
      f.weiter();
    }
    if (!LeseExponentziffern(f, exponent) || !f.amEnde()) {
      return scheitere(Fehlerart::ZeichenInZahl, f.stelle());
    }
    if (negativerExponent) exponent = -exponent;
  }

  const auto groesse = static_cast<float>(SkaliereDezimal(ziffern, skala + exponent));
  const float zahl = MitVorzeichen(groesse, negativ);
  if (std::isinf(zahl)) return scheitere(Fehlerart::RealBereich, 0);
  wert = zahl;
  return true;
}
