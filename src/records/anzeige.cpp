#include "records/anzeige.h"

#include <algorithm>

namespace {

constexpr std::string_view kAuslassung = "...";

// C0 and C1 controls and DEL move the cursor, clear the screen or start
// escape sequences; tab only moves on and lines up with the marker line.
bool IstSteuerbyte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 0x20 && c != '\t') || (b >= 0x7F && b <= 0x9F);
}

bool IstSteuerbyteImNamen(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

std::size_t Breite(char c) { return IstSteuerbyte(c) ? 4 : 1; }

void Haenge(std::string& ziel, char c, bool maskiert) {
  if (!maskiert) {
    ziel += c;
    return;
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(c);
  ziel += "\\x";
  ziel += kHex[b >> 4];
  ziel += kHex[b & 0xF];
}

}  // namespace

Satzanzeige ZeigeSatz(std::string_view satz, std::size_t spalte, std::size_t breite) {
  const std::size_t n = satz.size();
  const std::size_t m = std::min(spalte > 0 ? spalte - 1 : 0, n);
  // The window [a, b) takes the marked character, up to half of the rest
  // before it, then as much after it as fits, then fills up before it again
  // when the record ends early; past the end the marker takes one column.
  std::size_t a = m, b = m < n ? m + 1 : n;
  std::size_t belegt = m < n ? Breite(satz[m]) : 1;
  const std::size_t vorne = belegt < breite ? (breite - belegt) / 2 : 0;
  for (std::size_t links = 0; a > 0 && links + Breite(satz[a - 1]) <= vorne; --a) {
    links += Breite(satz[a - 1]);
    belegt += Breite(satz[a - 1]);
  }
  for (; b < n && belegt + Breite(satz[b]) <= breite; ++b) belegt += Breite(satz[b]);
  for (; a > 0 && belegt + Breite(satz[a - 1]) <= breite; --a) belegt += Breite(satz[a - 1]);

  Satzanzeige anzeige;
  if (a > 0) {
    anzeige.satz = kAuslassung;
    anzeige.marke.assign(kAuslassung.size(), ' ');
  }
  for (std::size_t i = a; i < b; ++i) {
    Haenge(anzeige.satz, satz[i], IstSteuerbyte(satz[i]));
    if (i < m) {
      if (satz[i] == '\t') anzeige.marke += '\t';
      else anzeige.marke.append(Breite(satz[i]), ' ');
    }
  }
  if (b < n) anzeige.satz += kAuslassung;
  anzeige.marke += '?';
  return anzeige;
}

std::string ZeigeText(std::string_view text, std::size_t breite) {
  std::string gezeigt;
  std::size_t belegt = 0, i = 0;
  for (; i < text.size() && belegt + Breite(text[i]) <= breite; ++i) {
    belegt += Breite(text[i]);
    Haenge(gezeigt, text[i], IstSteuerbyte(text[i]));
  }
  if (i < text.size()) gezeigt += kAuslassung;
  return gezeigt;
}

std::string ZeigeDateinamen(std::string_view name) {
  std::string gezeigt;
  gezeigt.reserve(name.size());
  for (const char c : name) Haenge(gezeigt, c, IstSteuerbyteImNamen(c));
  return gezeigt;
}
