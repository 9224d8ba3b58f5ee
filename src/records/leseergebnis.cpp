/*
 * Turns a read that gave no record into a Leseergebnis, and an outcome into a Laufzeitfehler; the
 * latter takes record and number from datei's current state, so it must be built before the next
 * read.
 */
#include "records/leseergebnis.h"

#include <string>

void MerkeKeinenSatz(const Eingabedatei& datei, Satzstatus status, Leseergebnis& ergebnis) {
  if (status == Satzstatus::Dateiende) {
    ergebnis.ausgang = Leseergebnis::Dateiende;
  } else {
    ergebnis.ausgang = Leseergebnis::Fehler;
    ergebnis.art = Fehlerart::Dateioperation;
    ergebnis.fehlernummer = datei.fehlernummer();
  }
}

Laufzeitfehler Lesefehler(const Eingabedatei& datei, const Leseergebnis& ergebnis, const std::string& ort) {
  Laufzeitfehler f{ergebnis.ausgang == Leseergebnis::Dateiende ? Fehlerart::Dateiende
                                                               : ergebnis.art};
  f.datei = datei.name();
  f.ort = ort;
  if (f.art == Fehlerart::Dateiende) {
    f.satznummer = datei.satznummer() + 1;  // the record that was missing
  } else if (f.art == Fehlerart::Dateioperation) {
    f.satznummer = datei.satznummer() + 1;
    f.operation = "read";
    f.fehlernummer = ergebnis.fehlernummer;
  } else {
    const std::string_view satz = datei.letzterSatz();
    // This record was read, so its own number stands, without the + 1.
    f.satznummer = datei.satznummer();
    f.satz = std::string(satz);
    // From 0 to 1-based: stelle 4 marks column 5.
    f.spalte = ergebnis.stelle + 1;
    // Guards substr, which throws when anfang lies beyond the end; wert then stays empty.
    if (ergebnis.anfang < satz.size())
      f.wert = std::string(satz.substr(ergebnis.anfang, ergebnis.laenge));
  }
  return f;
}
