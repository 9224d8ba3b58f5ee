/*
 * Fills a Dateioperation fault that concerns a file as a whole: satznummer stays 0, so no record
 * is named.
 */
#include "records/laufzeitfehler.h"

#include <utility>

Laufzeitfehler Dateifehler(const std::string& datei, const char* operation, int fehlernummer,
                           std::string ort) {
  Laufzeitfehler fehler{Fehlerart::Dateioperation};
  fehler.datei = datei;
  fehler.operation = operation;
  fehler.fehlernummer = fehlernummer;
  fehler.ort = std::move(ort);
  return fehler;
}
