/*
 * Fills in the two faults field by field and returns them rather than throwing, so the caller
 * decides where each is raised.
 */
#include "topo/topfehler.h"

#include <utility>

#include "topo/zeilenanfang.h"

Laufzeitfehler GeaenderteEingabe(const std::string& name, std::string ort) {
  Laufzeitfehler fehler{Fehlerart::Dateioperation};
  fehler.datei = name;
  fehler.grund = "the file changed during the run";
  fehler.ort = std::move(ort);
  return fehler;
}

Laufzeitfehler Sternenfehler(std::string_view zeile, const std::string& datei, std::int64_t satznummer,
                             std::int32_t ix, std::int32_t iy) {
  // The result is dereferenced untested, so call this only once FeldMitSternen has found a field
  // in the same prefix.
  const Anfangsfeld& feld = *FeldMitSternen(zeile.data());
  Laufzeitfehler fehler{Fehlerart::Gittersatz};
  fehler.datei = datei;
  fehler.satznummer = satznummer;
  fehler.satz = std::string(zeile);
  // anfang counts from 0, spalte from 1.
  fehler.spalte = feld.anfang + 1;
  fehler.wert = "grid record of point (" + std::to_string(ix) + ", " + std::to_string(iy) + "): " +
                feld.beimSchreiben + " does not fit its columns and would be written as asterisks";
  fehler.ort = "SchreibeTopDatei, rewriting the grid records";
  return fehler;
}
