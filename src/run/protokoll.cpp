#include "run/protokoll.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "records/laufzeitfehler.h"

void Protokoll::oeffne(const std::string& name) {
  bool belegt = false;
  if (datei_.oeffneGesperrt(name, belegt)) return;
  Laufzeitfehler fehler = Dateifehler(name, belegt ? "lock" : "open", errno, "opening the run log");
  if (belegt) fehler.grund = "another run holds this working folder";
  throw fehler;
}

void Protokoll::schreibe(std::initializer_list<Wert> zeile) {
  datei_.schreibeSatz(FormatiereListe(zeile));
  datei_.schreibeDurch();
}

void Protokoll::reserviere(std::initializer_list<Wert> zeile) { datei_.reserviere(FormatiereListe(zeile).size() + 2); }

Fehlerzeile Protokoll::fehler(std::initializer_list<Wert> zeile) {
  Fehlerzeile fehler;
  fehler.satz = FormatiereListe(zeile, &fehler.fremd);
  datei_.schreibeSatz(fehler.satz);
  datei_.schreibeDurch();
  return fehler;
}
