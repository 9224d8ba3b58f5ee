/*
 * Renders a row by moving text forward field by field while laenge counts the columns left; values
 * are taken in order, and blank fields take none.
 */
#include "recordio/spaltenausgabe.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "recordio/zahlausgabe.h"

void FormatiereSpalten(std::span<const Ausgabefeld> layout, std::span<const double> werte,
                       char* text, std::size_t laenge) {
  std::memset(text, ' ', laenge);
  std::size_t n = 0;
  for (const Ausgabefeld& feld : layout) {
    assert(feld.breite >= 1 && laenge >= static_cast<std::size_t>(feld.breite));
    switch (feld.art) {
      case Ausgabefeld::Art::Leer:
        break;
      case Ausgabefeld::Art::Ganzzahl:
        SchreibeGanzzahlfeld(text, feld.breite, static_cast<std::int32_t>(werte[n++]));
        break;
      case Ausgabefeld::Art::Festkomma:
        SchreibeFestkommafeld(text, feld.breite, feld.dezimalen, static_cast<float>(werte[n++]));
        break;
    }
    text += feld.breite;
    laenge -= static_cast<std::size_t>(feld.breite);
  }
  // Widths 5, 2 (blank) and 8 with laenge 15 need exactly two values and end at 0 columns left.
  assert(laenge == 0 && n == werte.size());
}
