// LeseListe over arbitrary records into arbitrary target lists. The first
// bytes choose the targets; the rest is the file.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_datei.h"
#include "records/leseliste.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  if (groesse < 2) return 0;
  const std::size_t anzahl = daten[0] % 9;
  // Byte 0 and one byte per target must be there; if nothing follows them, the file is empty.
  if (groesse < 1 + anzahl) return 0;
  std::vector<std::int32_t> ganz(64);
  std::vector<float> real(64);
  std::vector<std::string> texte(anzahl, std::string(256, ' '));
  std::vector<Ziel> ziele;
  for (std::size_t k = 0; k < anzahl; ++k) {
    const std::uint8_t art = daten[1 + k];
    switch (art % 4) {
      case 0: ziele.push_back(Ziel::ganz(ganz[k])); break;
      case 1: ziele.push_back(Ziel::real(real[k])); break;
      // An array of 0 to 39 elements from index 8 on: it ends by index 46, within the 64, and
      // stays clear of the single reals at 0 to 7. For example, art = 158 gives 158 % 4 = 2 and
      // 158 >> 2 = 39 elements.
      case 2: ziele.push_back(Ziel::real(real.data() + 8, (art >> 2) % 40)); break;
      default: ziele.push_back(Ziel::text(texte[k])); break;
    }
  }
  Eingabedatei datei;
  if (!datei.oeffne(FuzzDatei(daten + 1 + anzahl, groesse - 1 - anzahl))) return 0;
  for (int lesung = 0; lesung < 100; ++lesung) {
    const Leseergebnis ergebnis = LeseListe(datei, ziele);
    // A read may change a text's characters but never its length.
    for (const std::string& text : texte)
      if (text.size() != 256) std::abort();
    if (ergebnis.ausgang == Leseergebnis::Fehler) {
      const std::string_view satz = datei.letzterSatz();
      // The position is an index into the record last read, so it is checked before another read
      // replaces that record.
      if (ergebnis.art == Fehlerart::ZeichenInZahl && ergebnis.stelle >= satz.size()) std::abort();
    }
    if (ergebnis.ausgang != Leseergebnis::Normal) break;
  }
  return 0;
}
