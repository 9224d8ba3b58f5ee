#include "numbers/zahlausgabe.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint64_t kZehnerpotenzen[] = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u,
    10000000000u, 100000000000u, 1000000000000u, 10000000000000u, 100000000000000u,
    1000000000000000u, 10000000000000000u,
};

// A positive value as sixteen significant digits: digits * 10^(exp10 - 15),
// digits in [10^15, 10^16).
struct Dezimal16 {
  std::uint64_t ziffern;
  int exp10;
};

// Every float widens to double exactly, and to_chars rounds that exact value
// correctly, so these digits are the same on every platform.
Dezimal16 AlsDezimal16(float a) {
  char puffer[32];  // d.ddddddddddddddde+xx
  const char* ende =
      std::to_chars(puffer, puffer + sizeof puffer, static_cast<double>(a), std::chars_format::scientific, 15)
          .ptr;
  std::uint64_t ziffern = static_cast<std::uint64_t>(puffer[0] - '0');
  for (int i = 2; i < 17; ++i) ziffern = ziffern * 10 + static_cast<std::uint64_t>(puffer[i] - '0');
  int exp10 = 0;
  for (const char* p = puffer + 19; p < ende; ++p) exp10 = exp10 * 10 + (*p - '0');
  return {ziffern, puffer[18] == '-' ? -exp10 : exp10};
}

// Drops the last `drop` (>= 1) digits of n < 10^16, to nearest, exact ties to
// even; with no digit left a tie gives 0, as 0 is even.
std::uint64_t Runde(std::uint64_t n, int weg) {
  if (weg > 16) return 0;
  const std::uint64_t einheit = kZehnerpotenzen[weg];
  const std::uint64_t haelfte = einheit / 2;
  const std::uint64_t q = n / einheit;
  const std::uint64_t r = n % einheit;
  return q + (r > haelfte || (r == haelfte && (q & 1) != 0));
}

// Fast route for a fixed-point field: |a| * 10^d rounded to a whole number,
// exact ties to even. With 24 significant bits and 10^d below 2^27 the
// product is exact in a double, and adding and taking away 2^52 rounds it
// to a whole number as IEEE arithmetic rounds, to nearest and ties to even.
// It gives what the sixteen-digit route gives: no float lies within half a
// unit of the sixteenth digit of a tie without being one. Fails (NaN and Inf
// too) where the result could reach the nine-digit limit; the caller then
// takes the sixteen-digit route.
bool RundeSkaliertExakt(float a, int d, std::uint64_t& q) {
  static constexpr double kFaktoren[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (d > 8) return false;
  const double x = static_cast<double>(a) * kFaktoren[d];
  if (!(x < 999999999.0)) return false;
  q = static_cast<std::uint64_t>((x + 0x1p52) - 0x1p52);
  return true;
}

// |a| rounded for a field with d decimals: the value is q * 10^u, u >= -d;
// u > -d where nine significant digits end before the d-th decimal.
struct Gerundet {
  std::uint64_t q;
  int u;
};

// The sixteen-digit route, for what the fast one leaves.
Gerundet RundeFest(float a, int d) {
  const Dezimal16 x = AlsDezimal16(a);
  const int u = std::max(-d, x.exp10 - 8);
  return {Runde(x.ziffern, u - x.exp10 + 15), u};
}

// Inf or NaN with a minus sign for a set sign bit; at most 4 characters.
char* SchreibeNichtEndlich(char* p, float wert) {
  if (std::signbit(wert)) *p++ = '-';
  std::memcpy(p, std::isnan(wert) ? "NaN" : "Inf", 3);
  return p + 3;
}

void FuelleSterne(char* feld, int breite) { std::memset(feld, '*', static_cast<std::size_t>(breite)); }

// Blanks over a field of the usual widths in a few stores of fixed size,
// which the compiler writes inline, rather than a call to memset for a
// handful of bytes. The digits are then written over them from the right.
void FuelleBlanks(char* feld, int breite) {
  constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (breite > 16) {
    std::memset(feld, ' ', static_cast<std::size_t>(breite));
  } else if (breite >= 8) {
    std::memcpy(feld, kBlanks, 8);
    std::memcpy(feld + breite - 8, kBlanks, 8);
  } else if (breite >= 4) {
    std::memcpy(feld, kBlanks, 4);
    std::memcpy(feld + breite - 4, kBlanks, 4);
  } else {
    feld[0] = feld[breite / 2] = feld[breite - 1] = ' ';
  }
}

// The two digits of every number below 100, so that digits are written in
// pairs: half the divisions.
constexpr auto kPaare = [] {
  std::array<char, 200> paare{};
  for (int n = 0; n < 100; ++n) {
    paare[2 * n] = static_cast<char>('0' + n / 10);
    paare[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return paare;
}();

int AnzahlStellen(std::uint64_t n) {
  int stellen = 1;
  while (n >= 10) {
    n /= 10;
    ++stellen;
  }
  return stellen;
}

// The digits of n (> 0) ending before ende; returns where they begin. Fields
// narrow enough for 32 bits take the cheaper 32-bit divisions.
template <typename Zahl>
char* Ziffern(char* ende, Zahl n) {
  while (n >= 100) {
    ende -= 2;
    std::memcpy(ende, &kPaare[2 * (n % 100)], 2);
    n /= 100;
  }
  if (n >= 10) {
    ende -= 2;
    std::memcpy(ende, &kPaare[2 * n], 2);
  } else {
    *--ende = static_cast<char>('0' + n);
  }
  return ende;
}

// A fixed-point field of q * 10^-dezimalen (q the rounded magnitude),
// written as the general route writes it: the decimals, the point, the whole
// part or a lone 0 where there is room for it, the sign where a digit other
// than 0 shows; asterisks when it does not fit.
void SchreibeFestSchnell(char* feld, int breite, int dezimalen, std::uint64_t q, bool negativ) {
  FuelleBlanks(feld, breite);
  char* p = feld + breite;
  std::uint64_t ganz = q;
  int k = dezimalen;
  for (; k >= 2; k -= 2) {
    p -= 2;
    std::memcpy(p, &kPaare[2 * (ganz % 100)], 2);
    ganz /= 100;
  }
  if (k == 1) {
    *--p = static_cast<char>('0' + ganz % 10);
    ganz /= 10;
  }
  *--p = '.';
  const auto vorne = p - feld;
  const bool minus = q != 0 && negativ;
  if ((ganz != 0 ? AnzahlStellen(ganz) : 0) + minus > vorne) return FuelleSterne(feld, breite);
  if (ganz != 0) p = Ziffern(p, ganz);
  else if (vorne > minus) *--p = '0';
  if (minus) *--p = '-';
}

}  // namespace

char* SchreibeGanzzahl(char* p, std::int32_t wert) { return std::to_chars(p, p + 11, wert).ptr; }

char* SchreibeReal(char* p, float wert) {
  if (!std::isfinite(wert)) return SchreibeNichtEndlich(p, wert);
  const float a = std::fabs(wert);
  if (a == 0) {
    std::memcpy(p, "0.00000000E+00", 14);
    return p + 14;
  }
  if (wert < 0) *p++ = '-';

  const Dezimal16 x = AlsDezimal16(a);
  std::uint64_t q = Runde(x.ziffern, 7);
  int e = x.exp10;
  if (q == kZehnerpotenzen[9]) {  // carried into a tenth digit
    q = kZehnerpotenzen[8];
    ++e;
  }
  char d[9];
  for (int i = 8; i >= 0; --i) {
    d[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }

  // The form follows |v| before rounding; 0.1f is the first float >= 0.1 and
  // 1e9 is a float. A carry never leaves the fixed range: floats below 1e9
  // end at 999999936.
  if (a >= 0.1f && a < 1e9f) {
    const int k = e + 1;  // digits before the point
    if (k == 0) *p++ = '0';
    p = std::copy(d, d + k, p);
    *p++ = '.';
    return std::copy(d + k, d + 9, p);
  }
  *p++ = d[0];
  *p++ = '.';
  p = std::copy(d + 1, d + 9, p);
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  const int betrag = std::abs(e);  // float exponents stay within two digits
  *p++ = static_cast<char>('0' + betrag / 10);
  *p++ = static_cast<char>('0' + betrag % 10);
  return p;
}

void SchreibeGanzzahlfeld(char* feld, int breite, std::int32_t wert) {
  // Digits from the right, in pairs, straight into the field.
  const std::uint32_t betrag = wert < 0 ? 0u - static_cast<std::uint32_t>(wert) : static_cast<std::uint32_t>(wert);
  if (AnzahlStellen(betrag) + (wert < 0) > breite) return FuelleSterne(feld, breite);
  FuelleBlanks(feld, breite);
  char* p = betrag != 0 ? Ziffern(feld + breite, betrag) : feld + breite - 1;
  if (betrag == 0) *p = '0';
  if (wert < 0) *--p = '-';
}

void SchreibeFestkommafeld(char* feld, int breite, int dezimalen, float wert) {
  if (!std::isfinite(wert)) {
    char puffer[4];
    const int n = static_cast<int>(SchreibeNichtEndlich(puffer, wert) - puffer);
    if (n > breite) {
      FuelleSterne(feld, breite);
      return;
    }
    std::memcpy(feld, puffer, static_cast<std::size_t>(n));
    std::memset(feld + n, ' ', static_cast<std::size_t>(breite - n));
    return;
  }

  if (breite < dezimalen + 1) return FuelleSterne(feld, breite);
  if (std::uint64_t schnell; RundeSkaliertExakt(std::fabs(wert), dezimalen, schnell))
    return SchreibeFestSchnell(feld, breite, dezimalen, schnell, std::signbit(wert));

  // The digits of q followed by `zeros` zeros, from the right: the decimals,
  // the point, the whole part; then a lone 0 where there is room for it, the
  // sign, and blanks. A number that runs out of the field gives asterisks.
  const Gerundet r = RundeFest(std::fabs(wert), dezimalen);
  int nullen = r.u + dezimalen;
  std::uint64_t q = r.q;
  FuelleBlanks(feld, breite);
  const auto naechsteZiffer = [&] {
    if (nullen > 0) {
      --nullen;
      return '0';
    }
    const char c = static_cast<char>('0' + q % 10);
    q /= 10;
    return c;
  };
  char* p = feld + breite;
  for (int k = 0; k < dezimalen; ++k) *--p = naechsteZiffer();
  *--p = '.';
  const bool ganz = q != 0 || (nullen > 0 && r.q != 0);
  while (q != 0 || (nullen > 0 && r.q != 0)) {
    if (p == feld) return FuelleSterne(feld, breite);
    *--p = naechsteZiffer();
  }
  const bool minus = r.q != 0 && std::signbit(wert);
  if (p - feld < minus) return FuelleSterne(feld, breite);
  if (!ganz && p - feld > minus) *--p = '0';
  if (minus) *--p = '-';
}

template <int breite>
void SchreibeGanzzahlfeld(char* feld, std::int32_t wert) {
  static_assert(breite >= 2 && breite <= 9);
  if (wert < 0 || wert >= static_cast<std::int32_t>(kZehnerpotenzen[breite])) return SchreibeGanzzahlfeld(feld, breite, wert);
  FuelleBlanks(feld, breite);
  if (wert == 0) feld[breite - 1] = '0';
  else Ziffern(feld + breite, static_cast<std::uint32_t>(wert));
}

template <int breite, int dezimalen>
void SchreibeFestkommafeld(char* feld, float wert) {
  static_assert(dezimalen >= 0 && dezimalen <= 8 && breite >= dezimalen + 3 && breite <= 11);
  // The usual values: at most breite - 2 digits, so that a sign, the point
  // and the 0 before it all find room.
  std::uint64_t q;
  if (!RundeSkaliertExakt(std::fabs(wert), dezimalen, q) || q >= kZehnerpotenzen[breite - 2])
    return SchreibeFestkommafeld(feld, breite, dezimalen, wert);
  FuelleBlanks(feld, breite);
  char* p = feld + breite;
  std::uint32_t ganz = static_cast<std::uint32_t>(q);
  if constexpr (dezimalen % 2 == 1) {
    *--p = static_cast<char>('0' + ganz % 10);
    ganz /= 10;
  }
  for (int k = dezimalen / 2; k > 0; --k) {
    p -= 2;
    std::memcpy(p, &kPaare[2 * (ganz % 100)], 2);
    ganz /= 100;
  }
  *--p = '.';
  if (ganz != 0) p = Ziffern(p, ganz);
  else *--p = '0';
  if (q != 0 && std::signbit(wert)) *--p = '-';
}

template void SchreibeGanzzahlfeld<4>(char*, std::int32_t);
template void SchreibeFestkommafeld<7, 2>(char*, float);
template void SchreibeFestkommafeld<9, 0>(char*, float);
