/*
 * Cuts one record into fixed-width fields, stores the real ones through the caller's pointers and
 * stops at the first field that cannot be read.
 */
#include "records/spalteneingabe.h"

#include <string_view>

#include "numbers/zahleingabe.h"

Leseergebnis LeseSpalten(Eingabedatei& datei, std::span<const Eingabefeld> layout,
                         std::span<float* const> ziele) {
  Leseergebnis ergebnis;
  std::string_view satz;
  if (!NimmSatz(datei, satz, ergebnis)) return ergebnis;
  std::size_t spalte = 0;
  std::size_t n = 0;
  for (const Eingabefeld& feld : layout) {
    const auto breite = static_cast<std::size_t>(feld.breite);
    if (feld.real) {
      // Missing columns are blanks, which the real rules pass over anyway.
      const std::string_view text = spalte < satz.size() ? satz.substr(spalte, breite) : "";
      Zahlfehler zf{};
      // Only real fields use up a target, so ziele needs as many entries as the layout has real
      // fields. Targets filled before a failing field keep their new values.
      if (!LeseReal(text, *ziele[n++], zf)) {
        ergebnis.ausgang = Leseergebnis::Fehler;
        ergebnis.art = zf.art;
        // LeseReal counts from the start of the field; adding spalte makes it a position in the
        // record.
        ergebnis.stelle = spalte + zf.stelle;
        ergebnis.anfang = spalte;
        ergebnis.laenge = text.size();
        return ergebnis;
      }
    }
    spalte += breite;
  }
  return ergebnis;
}
