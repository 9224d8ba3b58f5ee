#include "topo/topschreiber.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "records/laufzeitfehler.h"
#include "records/leseergebnis.h"
#include "records/textsatz.h"
#include "system/pruefpunkt.h"
#include "topo/blockweise.h"
#include "topo/topfehler.h"
#include "topo/zeilenanfang.h"

namespace {

constexpr const char* kGitterSchreiben = "SchreibeTopDatei, rewriting the grid records";

// The reader read every record this reads: an input that ends early now
// has changed.
Laufzeitfehler FehlerBeimWiederlesen(const Eingabedatei& eingabe, const Leseergebnis& ergebnis, const std::string& ort) {
  if (ergebnis.ausgang == Leseergebnis::Dateiende) return GeaenderteEingabe(eingabe.name(), ort);
  return Lesefehler(eingabe, ergebnis, ort);
}

// Rewrites the grid records one after the other from the k-th on: the
// reference that the block-wise writer is held to.
void SchreibeGitterpunkte(Eingabedatei& eingabe, Satzausgabe& ausgabe, const Gitterfelder& felder,
                          std::int64_t ab, const Fortschritt& fortschritt) {
  const float* ydx = felder.YDX.data();
  const float* ydy = felder.YDY.data();
  // The smoothing leaves the result in H (equal to Hmod wherever Hmod is defined).
  const float* hoehe = felder.H.data();
  const Gittermass mass = felder.mass();
  Zeilenanfang zeilenanfang;
  Gitterlauf punkt(mass.breite, ab);
  std::int32_t ix = 0, iy = 0;  // of the record at hand
  // A record longer than kGittersatzKopf goes through in pieces: its prefix
  // and the rest of its head first, then the pieces as they are read.
  bool stueckweise = false;
  const Eingabedatei::Satzrest rest = [&](std::string_view kopf, std::string_view stueck) {
    if (!stueckweise) {
      stueckweise = true;
      ausgabe.beginneStueckweise();
      char prefix[nZeilenanfang];
      zeilenanfang.formatiere(prefix, ix, iy, ydx[punkt.k], ydy[punkt.k], hoehe[punkt.k]);
      if (FeldMitSternen(prefix))
        throw Sternenfehler(std::string(prefix, nZeilenanfang) + std::string(kopf.substr(nZeilenanfang)),
                            eingabe.name(), eingabe.satznummer() + 1, ix, iy);
      ausgabe.schreibeStueck({prefix, nZeilenanfang});
      ausgabe.schreibeStueck(kopf.substr(nZeilenanfang));
    }
    ausgabe.schreibeStueck(stueck);
  };
  for (; punkt.k < mass.punkte; punkt.weiter()) {
    const std::int64_t k = punkt.k;
    ix = static_cast<std::int32_t>(punkt.i);
    iy = static_cast<std::int32_t>(punkt.j);
    if (fortschritt && k % kFortschrittsschritt == 0) fortschritt(k, mass.punkte);
    std::string_view satz;
    Leseergebnis ergebnis;
    stueckweise = false;
    if (!NimmSatz(eingabe, satz, ergebnis, kGittersatzKopf, &rest))
      throw FehlerBeimWiederlesen(eingabe, ergebnis, kGitterSchreiben);
    if (stueckweise) {
      ausgabe.beendeStueckweise();
    } else {
      char* zeile = ausgabe.platz(std::max(satz.size(), nZeilenanfang) + 2);
      const std::size_t laenge = zeilenanfang.ersetze(zeile, satz, ix, iy, ydx[k], ydy[k], hoehe[k]);
      if (FeldMitSternen(zeile)) throw Sternenfehler({zeile, laenge}, eingabe.name(), eingabe.satznummer(), ix, iy);
      ausgabe.schliesseSatzAb(laenge);
    }
  }
}

}  // namespace

void SchreibeTopDatei(const Schreibauftrag& auftrag, const Gitterfelder& felder, Ausgabedatei& ausgabe) {
  const std::string& name = auftrag.eingabe;
  Eingabedatei eingabe;
  bool offen = eingabe.oeffne(name);
  if (!offen && auftrag.vorab && auftrag.vorab->gibAufFuerEinenNeuenVersuch()) offen = eingabe.oeffne(name);
  if (!offen) throw Dateifehler(name, "open", errno, "SchreibeTopDatei, opening the input again");
  // Only the very file the reader read, unchanged, may be copied.
  if (!(eingabe.kennung() == auftrag.kennung))
    throw GeaenderteEingabe(name, "SchreibeTopDatei, opening the input again");
  Erreiche(Pruefpunkt::SchreibenBeginnt);
  if (auftrag.vorab && auftrag.vorab->vollende(ausgabe, felder, auftrag.arbeit.threads)) {
    const std::int64_t punkte = felder.mass().punkte;
    if (auftrag.fortschritt) auftrag.fortschritt(punkte, punkte);
    if (!eingabe.unveraendert()) throw GeaenderteEingabe(name, "SchreibeTopDatei, after the last grid record");
    eingabe.schliesse();
    return;
  }

  // About as long as the input.
  ausgabe.belegeRaum(auftrag.kennung.groesse);
  const Leseergebnis kopf = KopiereTextsaetze(eingabe, ausgabe, auftrag.nKopfzeilen);
  if (kopf.ausgang != Leseergebnis::Normal)
    throw FehlerBeimWiederlesen(eingabe, kopf, "SchreibeTopDatei, copying the header");

  // Whatever the block-wise writer leaves, the sequential one writes.
  SchreibeGitterpunkte(
      eingabe, ausgabe, felder,
      auftrag.arbeit.threads > 1
          ? SchreibeGitterBlockweise(eingabe, ausgabe, felder, auftrag.beginn, auftrag.arbeit, auftrag.fortschritt)
          : 0,
      auftrag.fortschritt);

  if (!eingabe.unveraendert() || !(eingabe.stand().summe == auftrag.inhalt))
    throw GeaenderteEingabe(name, "SchreibeTopDatei, after the last grid record");
  eingabe.schliesse();
}
