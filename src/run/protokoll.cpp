#include "run/protokoll.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "records/anzeige.h"
#include "records/laufzeitfehler.h"
#include "system/dateien.h"
#include "system/ordnersperre.h"

void Protokoll::oeffne(const std::string& name) {
  bool belegt = false;
  // The folder first, so that a run that holds it finds its log untouched;
  // the lock holds whatever becomes of the log's name meanwhile.
  belegt = !ordnersperre_.sperre(std::filesystem::path(name).parent_path().string());
  if (!belegt && datei_.oeffneGesperrt(name, belegt, erzeugt_)) return;
  Laufzeitfehler fehler = Dateifehler(name, belegt ? "lock" : "open", errno, "opening the run log");
  if (belegt) fehler.grund = "another run holds this working folder";
  throw fehler;
}

// Only the pointer to rolle is stored, so the text must outlive this object, as a string literal
// does.
void Protokoll::schuetze(const std::string& datei, const char* rolle) {
  geschuetzt_.push_back({datei, rolle, false});
}

void Protokoll::schuetzeAusgabe(const std::string& datei) {
  geschuetzt_.push_back({datei, "the output topography file", true});
}

void Protokoll::leere() {
  if (geleert_ || !datei_.offen()) return;
  constexpr const char* kOrt = "emptying the run log";
  const bool eigene = IstEigeneDatei(datei_.name()) && datei_.fuehrtHierhin(datei_.name());
  for (const Geschuetzt& g : geschuetzt_) {
    std::string grund;
    if (g.datei.empty()) {
      if (g.ausgabe && !eigene && datei_.gewoehnlich())
        grund = "the run log is a link, and the output topography file's name is yet to be asked for: "
                "emptying the log might destroy that file; it is left as it is";
    } else if (datei_.fuehrtHierhin(g.datei) && !(g.ausgabe && eigene)) {
      grund = "the run log is " + std::string(g.rolle) + " " + ZeigeDateinamen(g.datei) +
              " (by a link or another name), which emptying it would destroy; it is left as it is";
    }
    if (grund.empty()) continue;
    // A log this run created through a link that led nowhere goes again.
    if (erzeugt_) {
      std::error_code f;
      const std::filesystem::path pfad = std::filesystem::canonical(datei_.name(), f);
      if (!f && datei_.fuehrtHierhin(pfad.string())) std::filesystem::remove(pfad, f);
    }
    Laufzeitfehler fehler = Dateifehler(datei_.name(), "truncate", 0, kOrt);
    fehler.grund = std::move(grund);
    throw fehler;
  }
  datei_.leere(kOrt);
  geleert_ = true;
}

void Protokoll::schreibe(std::initializer_list<Wert> zeile) { schreibeGanz(FormatiereListe(zeile)); }

void Protokoll::reserviere(std::initializer_list<Wert> zeile) {
  // A log that must be refused is refused here, before the step that cannot be undone.
  leere();
  datei_.reserviere(FormatiereListe(zeile).size() + 2);
}

Fehlerzeile Protokoll::fehler(std::initializer_list<Wert> zeile) {
  Fehlerzeile fehler;
  fehler.satz = FormatiereListe(zeile, &fehler.fremd);
  schreibeGanz(fehler.satz);
  return fehler;
}

void Protokoll::schreibeGanz(std::string_view satz) {
  leere();
  // A line that a full device or the file-size limit would cut is not
  // begun: the log always ends with a whole line.
  datei_.reserviere(satz.size() + 2);
  const std::uint64_t vorher = datei_.groesse();
  try {
    datei_.schreibeSatz(satz);
    datei_.schreibeDurch();
  } catch (const Laufzeitfehler&) {
    datei_.schneideZurueck(vorher);
    throw;
  }
}
