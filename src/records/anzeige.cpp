#include "records/anzeige.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::string_view kAuslassung = "...";

// What a text is shown as, piece by piece: a printable character (ASCII,
// or a whole UTF-8 sequence of one), or a byte named by its code (\xNN): a
// C0 or C1 control or DEL, a tab among them, which move the cursor, clear
// the screen or start escape sequences; a character that turns the
// direction of the text after it (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069), which would show the rest of a line in
// another order than its bytes; one that shows nothing or breaks the line
// (U+00AD, U+200B to U+200D, U+2028, U+2029, U+2060 to U+2064, U+FEFF, the
// tags U+E0000 to U+E007F), which would hide bytes of a name; and any byte
// that is no part of UTF-8, which a terminal could not show.
struct Einheit {
  std::size_t anfang, laenge;
  bool maskiert;
  std::size_t breite() const { return maskiert ? 4 * laenge : 1; }
};

// The length of the UTF-8 sequence at p of a character from U+00A0 on, or 0.
std::size_t Utf8Zeichen(std::string_view text, std::size_t p) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char erstes = b(p);
  const std::size_t laenge = erstes >= 0xF0 ? 4 : erstes >= 0xE0 ? 3 : erstes >= 0xC2 ? 2 : 0;
  if (laenge == 0 || erstes > 0xF4 || p + laenge > text.size()) return 0;
  char32_t zeichen = erstes & (0x7F >> laenge);
  for (std::size_t i = 1; i < laenge; ++i) {
    if ((b(p + i) & 0xC0) != 0x80) return 0;
    zeichen = zeichen << 6 | (b(p + i) & 0x3F);
  }
  const char32_t kleinstes[] = {0, 0, 0x80, 0x800, 0x10000};
  if (zeichen < kleinstes[laenge] || zeichen > 0x10FFFF || (zeichen >= 0xD800 && zeichen <= 0xDFFF)) return 0;
  const bool richtung = zeichen == 0x061C || zeichen == 0x200E || zeichen == 0x200F ||
                       (zeichen >= 0x202A && zeichen <= 0x202E) || (zeichen >= 0x2066 && zeichen <= 0x2069);
  const bool unsichtbar = zeichen == 0x00AD || (zeichen >= 0x200B && zeichen <= 0x200D) || zeichen == 0x2028 ||
                          zeichen == 0x2029 || (zeichen >= 0x2060 && zeichen <= 0x2064) || zeichen == 0xFEFF ||
                          (zeichen >= 0xE0000 && zeichen <= 0xE007F);
  // Kept out of text for good: a page's parser takes them as faults.
  const bool nichtzeichen = (zeichen & 0xFFFE) == 0xFFFE || (zeichen >= 0xFDD0 && zeichen <= 0xFDEF);
  return zeichen >= 0xA0 && !richtung && !unsichtbar && !nichtzeichen ? laenge : 0;
}

std::vector<Einheit> Einheiten(std::string_view text) {
  std::vector<Einheit> einheiten;
  for (std::size_t p = 0; p < text.size();) {
    const auto b = static_cast<unsigned char>(text[p]);
    if (b >= 0x20 && b < 0x7F) {
      einheiten.push_back({p++, 1, false});
    } else if (const std::size_t n = b >= 0x80 ? Utf8Zeichen(text, p) : 0) {
      einheiten.push_back({p, n, false});
      p += n;
    } else {
      einheiten.push_back({p++, 1, true});
    }
  }
  return einheiten;
}

void Haenge(std::string& ziel, std::string_view text, const Einheit& einheit) {
  if (!einheit.maskiert) {
    ziel += text.substr(einheit.anfang, einheit.laenge);
    return;
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < einheit.laenge; ++i) {
    const auto b = static_cast<unsigned char>(text[einheit.anfang + i]);
    ziel += "\\x";
    ziel += kHex[b >> 4];
    ziel += kHex[b & 0xF];
  }
}

}  // namespace

Satzanzeige ZeigeSatz(std::string_view satz, std::size_t spalte, std::size_t breite) {
  const std::vector<Einheit> e = Einheiten(satz);
  const std::size_t n = e.size();
  // The piece that holds the marked byte; past the end, one more column.
  const std::size_t byte = spalte > 0 ? spalte - 1 : 0;
  std::size_t m = 0;
  while (m < n && e[m].anfang + e[m].laenge <= byte) ++m;
  // The window [a, b) takes the marked piece, up to half of the rest before
  // it, then as much after it as fits, then fills up before it again when
  // the record ends early.
  std::size_t a = m, b = m < n ? m + 1 : n;
  std::size_t belegt = m < n ? e[m].breite() : 1;
  const std::size_t vorne = belegt < breite ? (breite - belegt) / 2 : 0;
  for (std::size_t links = 0; a > 0 && links + e[a - 1].breite() <= vorne; --a) {
    links += e[a - 1].breite();
    belegt += e[a - 1].breite();
  }
  for (; b < n && belegt + e[b].breite() <= breite; ++b) belegt += e[b].breite();
  for (; a > 0 && belegt + e[a - 1].breite() <= breite; --a) belegt += e[a - 1].breite();

  Satzanzeige anzeige;
  if (a > 0) {
    anzeige.satz = kAuslassung;
    anzeige.marke.assign(kAuslassung.size(), ' ');
  }
  for (std::size_t i = a; i < b; ++i) {
    Haenge(anzeige.satz, satz, e[i]);
    if (i < m) anzeige.marke.append(e[i].breite(), ' ');
  }
  if (b < n) anzeige.satz += kAuslassung;
  anzeige.marke += '?';
  return anzeige;
}

std::string ZeigeText(std::string_view text, std::size_t breite) {
  std::string gezeigt;
  std::size_t belegt = 0;
  const std::vector<Einheit> einheiten = Einheiten(text);
  for (const Einheit& einheit : einheiten) {
    if (belegt + einheit.breite() > breite) return gezeigt + std::string(kAuslassung);
    belegt += einheit.breite();
    Haenge(gezeigt, text, einheit);
  }
  return gezeigt;
}

std::string ZeigeDateinamen(std::string_view name) { return ZeigeText(name, kNamensbreite); }
