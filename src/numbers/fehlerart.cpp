/*
 * Maps each kind of fault to its level with a single switch, keeping no state.
 */
#include "numbers/fehlerart.h"

int Stufe(Fehlerart art) {
  switch (art) {
    case Fehlerart::ZeichenInZahl:
    case Fehlerart::TextStattZahl:
      return 4;
    case Fehlerart::Wiederholungsfaktor:
    case Fehlerart::GanzzahlBereich:
    case Fehlerart::RealBereich:
    case Fehlerart::Gittersatz:
      return 8;
    case Fehlerart::Dateiende:
    case Fehlerart::Dateioperation:
      return 12;
    case Fehlerart::Speicher:
      return 16;
  }
  // Reached only by a value that is no enumerator; it gets the highest level.
  return 16;
}
