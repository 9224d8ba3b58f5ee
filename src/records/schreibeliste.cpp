/*
 * Builds a record in memory, where a flag for "the last item was a text" decides the blanks
 * between items, then hands it to the output, which adds the line end.
 */
#include "records/schreibeliste.h"

#include <string>

#include "numbers/zahlausgabe.h"

std::string FormatiereListe(std::initializer_list<Wert> werte, std::vector<Fremdbereich>* fremd) {
  std::string satz = " ";
  bool nachText = false;
  for (const Wert& wert : werte) {
    if (wert.istText()) {
      // Noted before the text is appended, so that satz.size() is its offset, leading blank
      // counted; an empty name leaves no range.
      if (fremd && wert.art() == Wert::Art::Fremdtext && !wert.text().empty())
        fremd->push_back({satz.size(), wert.text().size()});
      satz += wert.text();
      nachText = true;
      continue;
    }
    // At the start and after a number a blank already stands there: "n=", 3, 4 becomes " n= 3 4".
    if (nachText) satz += ' ';
    char zahl[24];
    char* ende = wert.art() == Wert::Art::Ganzzahl ? SchreibeGanzzahl(zahl, wert.ganz())
                                                   : SchreibeReal(zahl, wert.real());
    satz.append(zahl, ende);
    satz += ' ';
    nachText = false;
  }
  // The blank after a number at the end of the record is dropped.
  if (werte.size() > 0 && !std::data(werte)[werte.size() - 1].istText())
    satz.pop_back();
  return satz;
}

void SchreibeListe(Satzausgabe& datei, std::initializer_list<Wert> werte) {
  datei.schreibeSatz(FormatiereListe(werte));
}
