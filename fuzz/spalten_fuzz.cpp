// LeseSpalten with the origin layout over arbitrary records.
#include <cstdlib>

#include "fuzz_datei.h"
#include "topo/ursprung.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  Eingabedatei datei;
  if (!datei.oeffne(FuzzDatei(daten, groesse))) return 0;
  float yxmin = 0, yymin = 0;
  for (int lesung = 0; lesung < 50; ++lesung) {
    const Leseergebnis ergebnis = LeseUrsprung(datei, yxmin, yymin);
    // Positions count from 0: a bad character may be reported neither in the first seven
    // characters nor past the record's end.
    if (ergebnis.ausgang == Leseergebnis::Fehler && ergebnis.art == Fehlerart::ZeichenInZahl &&
        (ergebnis.stelle < 7 || ergebnis.stelle >= datei.letzterSatz().size()))
      std::abort();
    // Other faults do not stop the loop; the next read simply follows.
    if (ergebnis.ausgang == Leseergebnis::Dateiende) break;
  }
  return 0;
}
