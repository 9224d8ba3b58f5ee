/*
 * Fits one record to a text whose length the caller has set, with the file's status turned into a
 * Leseergebnis.
 */
#include "recordio/textsatz.h"

#include <algorithm>

Leseergebnis LeseTextsatz(Eingabedatei& datei, std::string& text) {
  Leseergebnis ergebnis;
  std::string_view satz;
  switch (datei.naechsterSatz(satz)) {
    case Satzstatus::Da: {
      // With a text of length 5, "ABC" gives n = 3 and two blanks; "ABCDEFG" gives n = 5 and loses
      // "FG".
      const std::size_t n = std::min(satz.size(), text.size());
      std::copy_n(satz.data(), n, text.begin());
      std::fill(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(), ' ');
      break;
    }
    case Satzstatus::Dateiende:
      ergebnis.ausgang = Leseergebnis::Dateiende;
      break;
    case Satzstatus::Lesefehler:
      ergebnis.ausgang = Leseergebnis::Fehler;
      ergebnis.art = Fehlerart::Dateioperation;
      ergebnis.fehlernummer = datei.fehlernummer();
      break;
  }
  return ergebnis;
}

std::string_view OhneEndblanks(std::string_view text) {
  const std::size_t letztes = text.find_last_not_of(' ');
  // Without npos handled apart, a text of blanks alone would rely on npos + 1 wrapping to 0.
  return letztes == std::string_view::npos ? std::string_view() : text.substr(0, letztes + 1);
}
