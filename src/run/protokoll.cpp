#include "run/protokoll.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "records/anzeige.h"
#include "records/laufzeitfehler.h"
#include "system/dateien.h"

void Protokoll::oeffne(const std::string& name) {
  bool belegt = false;
  if (datei_.oeffneGesperrt(name, belegt)) return;
  Laufzeitfehler fehler = Dateifehler(name, belegt ? "lock" : "open", errno, "opening the run log");
  if (belegt) fehler.grund = "another run holds this working folder";
  throw fehler;
}

void Protokoll::schuetze(const std::string& datei, const char* rolle) { geschuetzt_.push_back({datei, rolle}); }

void Protokoll::leere() {
  if (geleert_ || !datei_.offen()) return;
  constexpr const char* kOrt = "emptying the run log";
  for (const Geschuetzt& g : geschuetzt_) {
    if (!Dieselbe(datei_.name(), g.datei) || IstEigeneDatei(datei_.name())) continue;
    Laufzeitfehler fehler = Dateifehler(datei_.name(), "truncate", 0, kOrt);
    fehler.grund = "the run log is a link to " + std::string(g.rolle) + " " + ZeigeDateinamen(g.datei) +
                   ", which emptying it would destroy; it is left as it is";
    throw fehler;
  }
  datei_.leereGesperrte(kOrt);
  geleert_ = true;
}

void Protokoll::schreibe(std::initializer_list<Wert> zeile) {
  leere();
  datei_.schreibeSatz(FormatiereListe(zeile));
  datei_.schreibeDurch();
}

void Protokoll::reserviere(std::initializer_list<Wert> zeile) {
  leere();
  datei_.reserviere(FormatiereListe(zeile).size() + 2);
}

Fehlerzeile Protokoll::fehler(std::initializer_list<Wert> zeile) {
  Fehlerzeile fehler;
  fehler.satz = FormatiereListe(zeile, &fehler.fremd);
  leere();
  datei_.schreibeSatz(fehler.satz);
  datei_.schreibeDurch();
  return fehler;
}
