#include "records/textsatz.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

Leseergebnis LeseTextsatz(Eingabedatei& datei, std::string& text) {
  Leseergebnis ergebnis;
  std::string_view satz;
  if (NimmSatz(datei, satz, ergebnis)) {
    text.assign(satz);
    // Only shorter records are padded; a longer one keeps its full length.
    if (text.size() < kTextlaenge) text.resize(kTextlaenge, ' ');
  }
  return ergebnis;
}

std::string_view OhneEndblanks(std::string_view text) {
  // Records are padded to 256 columns, so most of the text is blanks: skip
  // them eight at a time.
  constexpr std::uint64_t kAchtBlanks = 0x2020202020202020u;
  std::size_t n = text.size();
  while (n >= 8) {
    std::uint64_t wort;
    // Copied with memcpy because the address need not be aligned for a 64-bit read. With 10
    // characters padded to 256, thirty steps bring n to 16, the next block holds text, and the
    // byte loop removes the last 6 blanks.
    std::memcpy(&wort, text.data() + n - 8, 8);
    if (wort != kAchtBlanks) break;
    n -= 8;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

Leseergebnis KopiereTextsaetze(Eingabedatei& datei, Satzausgabe& ausgabe, std::int64_t n) {
  // A record longer than this goes through in pieces, never held whole.
  constexpr std::size_t kKopf = std::size_t{1} << 16;
  bool stueckweise = false;
  const Eingabedatei::Satzrest rest = [&](std::string_view kopf, std::string_view stueck) {
    if (!stueckweise) {
      stueckweise = true;
      ausgabe.beginneStueckweise();
      ausgabe.schreibeStueck(kopf);
    }
    ausgabe.schreibeStueck(stueck);
  };
  for (std::int64_t k = 0; k < n; ++k) {
    Leseergebnis ergebnis;
    std::string_view satz;
    stueckweise = false;
    if (!NimmSatz(datei, satz, ergebnis, kKopf, &rest)) return ergebnis;
    if (stueckweise) ausgabe.beendeStueckweise();
    else SchreibeTextsatz(ausgabe, OhneEndblanks(satz));
  }
  return {};
}
