#include "topo/topschreiber.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <string>
#include <string_view>

#include "recordio/dateinamen.h"
#include "recordio/laufende.h"
#include "recordio/namensabfrage.h"
#include "recordio/pruefpunkt.h"
#include "recordio/textsatz.h"
#include "recordio/unterbrechung.h"
#include "topo/blockweise.h"
#include "topo/topleser.h"
#include "topo/zeilenanfang.h"

namespace {

constexpr const char* kNichtSchreibbar =
    "FEHLER: Gegl\xE4ttete ORVANT-PC-Top-Datei kann nicht geschrieben werden";
constexpr const char* kErfolg = " Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!";

// A name typed at the prompt passes the same guard as one from the control file.
std::string Ausgabename(const Schreibauftrag& auftrag) {
  if (!auftrag.ausgabe.empty()) return auftrag.ausgabe;
  return FrageDateinamen(std::cin, std::cout, [&](const std::string& kandidat) {
    return kandidat.find('\0') == std::string::npos &&
           !FuehrtAufGeschuetzte(kandidat, auftrag.geschuetzt);
  });
}

// Rewrites the grid records one after the other from the k-th on: the
// reference that the block-wise writer is held to.
void SchreibeGitterpunkte(Eingabedatei& eingabe, Ausgabedatei& ausgabe, const Gitterfelder& felder,
                          std::int64_t k) {
  const float* ydx = felder.YDX.data();
  const float* ydy = felder.YDY.data();
  // The smoothing leaves the result in H (equal to Hmod wherever Hmod is defined).
  const float* hoehe = felder.H.data();
  const std::int64_t breite = std::int64_t{felder.Nx} + 4;
  const std::int64_t anzahl = breite * (std::int64_t{felder.Ny} + 4);
  Zeilenanfang zeilenanfang;
  for (; k < anzahl; ++k) {
    const auto ix = static_cast<std::int32_t>(k % breite), iy = static_cast<std::int32_t>(k / breite);
    std::string_view satz;
    Leseergebnis ergebnis;
    if (!NimmSatz(eingabe, satz, ergebnis))
      MeldeLesefehler(eingabe, ergebnis, "SchreibeTopDatei, rewriting the grid records");
    char* zeile = ausgabe.platz(std::max(satz.size(), nZeilenanfang) + 2);
    const std::size_t laenge = zeilenanfang.ersetze(zeile, satz, ix, iy, ydx[k], ydy[k], hoehe[k]);
    if (HatSterne(zeile)) MeldeSterne({zeile, laenge}, eingabe.name(), eingabe.satznummer(), ix, iy);
    ausgabe.schliesseSatzAb(laenge);
  }
}

}  // namespace

[[noreturn]] void SchreibeTopDatei(const Schreibauftrag& auftrag, const Gitterfelder& felder,
                                   Protokoll& protokoll) {
  Ausgabedatei ausgabe;
  if (!ausgabe.oeffneZumErsetzen(Ausgabename(auftrag))) protokoll.brichAb({kNichtSchreibbar});
  const std::string& name = auftrag.eingabe;
  Eingabedatei eingabe;
  if (!eingabe.oeffne(name))
    MeldeDateifehler(name, "open", errno, "SchreibeTopDatei, opening the input again");
  // Only the very file the reader read, unchanged, may be copied.
  if (!(eingabe.kennung() == auftrag.kennung))
    MeldeGeaenderteEingabe(name, "SchreibeTopDatei, opening the input again");
  Erreiche(Pruefpunkt::SchreibenBeginnt);

  // An input that ends early has changed since it was read: that is a fault,
  // not a short success.
  std::string cZeile(256, ' ');
  for (std::int64_t n = 0; n < auftrag.nKopfzeilen; ++n) {
    Pruefe(eingabe, LeseTextsatz(eingabe, cZeile), "SchreibeTopDatei, copying the header");
    SchreibeTextsatz(ausgabe, OhneEndblanks(cZeile));
  }

  const std::int64_t anzahl = (std::int64_t{felder.Nx} + 4) * (std::int64_t{felder.Ny} + 4);
  const unsigned threads = Threadzahl(auftrag.threads, anzahl);
  // Whatever the block-wise writer leaves, the sequential one writes.
  SchreibeGitterpunkte(eingabe, ausgabe, felder,
                       threads > 1 ? SchreibeGitterBlockweise(eingabe, ausgabe, felder, threads) : 0);

  if (!eingabe.unveraendert()) MeldeGeaenderteEingabe(name, "SchreibeTopDatei, after the last grid record");
  eingabe.schliesse();
  {
    Unterbrechungssperre sperre;
    Erreiche(Pruefpunkt::VorDemErsetzen);
    ausgabe.ersetze();
    protokoll.schreibe({kErfolg});
  }
  BeendeLauf();
}
