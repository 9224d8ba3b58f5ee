#include "run/lauf.h"

#include <new>

#include "recordio/laufende.h"
#include "recordio/pruefpunkt.h"
#include "recordio/textsatz.h"
#include "run/steuerdatei.h"
#include "smoothing/kragenglaettung.h"
#include "topo/topschreiber.h"

namespace {

[[noreturn]] void Schritte(Lauf& lauf) {
  lauf.protokoll.oeffne(kProtokoll);
  LeseSteuerdatei(lauf);
  const std::string eingabe(OhneEndblanks(lauf.cInputTopDatei));
  // Nothing more is read from the control file.
  lauf.steuerdatei.schliesse();
  lauf.kopf = LeseTopDatei(eingabe, lauf.iAnzahlKragenreihen, lauf.protokoll, lauf.felder,
                           lauf.speicherKB, lauf.threads);
  Erreiche(Pruefpunkt::EingabeGelesen);
  GlaetteKragen(lauf.felder, lauf.iAnzahlKragenreihen, lauf.iAnzahlGlaettungsdurchlaeufe);
  SchreibeTopDatei({eingabe, std::string(OhneEndblanks(lauf.cOutputTopDatei)),
                    GeschuetzteDateien(lauf), lauf.kopf.nKopfzeilen, lauf.threads, lauf.kopf.kennung},
                   lauf.felder, lauf.protokoll);
}

}  // namespace

[[noreturn]] void FuehreLaufAus(Lauf& lauf) {
  try {
    Schritte(lauf);
  } catch (const std::bad_alloc&) {
    // Memory ran out beside the fields (a record's text, a buffer): the
    // memory fault all the same, with the files closed and a temporary
    // output removed.
    Laufzeitfehler fehler{Fehlerart::Speicher};
    fehler.ort = "FuehreLaufAus";
    MeldeLaufzeitfehler(fehler);
  }
}
