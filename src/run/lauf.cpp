#include "run/lauf.h"

#include <cerrno>

#include "recordio/laufende.h"
#include "run/steuerdatei.h"
#include "smoothing/kragenglaettung.h"
#include "topo/topleser.h"
#include "topo/topschreiber.h"

[[noreturn]] void FuehreLaufAus(Lauf& lauf) {
  if (!lauf.protokoll.oeffne(kProtokoll))
    MeldeDateifehler(kProtokoll, "open", errno, "opening the run log");
  LeseSteuerdatei(lauf);
  LeseTopDatei(lauf);
  GlaetteKragen(lauf.felder, lauf.iAnzahlKragenreihen, lauf.iAnzahlGlaettungsdurchlaeufe);
  SchreibeTopDatei(lauf);
}
