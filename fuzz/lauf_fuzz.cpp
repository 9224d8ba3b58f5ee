// The whole run in-process on an arbitrary control file and topography file.
// The first two bytes give the length of the control file; the rest after it
// is the topography file. The files live in a private temporary directory;
// whatever names the control file holds, only gelaende.top is read and
// glatt.top written, and the passes are capped so each input stays quick.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <algorithm>

#include "fuzz_datei.h"
#include "recordio/laufende.h"
#include "recordio/satzdatei.h"
#include "run/lauf.h"
#include "run/steuerdatei.h"
#include "smoothing/kragenglaettung.h"
#include "topo/topleser.h"
#include "topo/topschreiber.h"

namespace {

void Schreibe(const char* name, const std::uint8_t* daten, std::size_t groesse) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  std::fwrite(daten, 1, groesse, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto ordner = FuzzOrdner() / ("kragen-lauf-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(ordner);
  std::filesystem::current_path(ordner);
  static std::istringstream nichts;
  std::cin.rdbuf(nichts.rdbuf());  // a prompt must never wait
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  if (groesse < 2) return 0;
  const std::size_t steuer = std::min<std::size_t>(daten[0] | daten[1] << 8, groesse - 2);
  Schreibe(kSteuerdatei, daten + 2, steuer);
  Schreibe("gelaende.top", daten + 2 + steuer, groesse - 2 - steuer);
  try {
    Lauf lauf;
    lauf.speicherKB = 64 * 1024;
    lauf.protokoll.oeffne(kProtokoll);
    LeseSteuerdatei(lauf);
    lauf.steuerdatei.schliesse();
    const Topkopf kopf = LeseTopDatei("gelaende.top", lauf.iAnzahlKragenreihen, lauf.protokoll,
                                      lauf.felder, lauf.speicherKB);
    GlaetteKragen(lauf.felder, lauf.iAnzahlKragenreihen,
                  std::min(lauf.iAnzahlGlaettungsdurchlaeufe, 12));
    SchreibeTopDatei({"gelaende.top", "glatt.top", {"gelaende.top"}, kopf.nKopfzeilen}, lauf.felder,
                     lauf.protokoll);
  } catch (const LaufEnde& ende) {
    if (ende.status != 0 && ende.status != 4 && ende.status != 8 && ende.status != 12 &&
        ende.status != 16)
      std::abort();
    SchliesseAlleDateien(false);
    return 0;
  }
  std::abort();  // a run always ends through LaufEnde
}
