// The whole run in-process on an arbitrary control file and topography file,
// once on one thread and once on two: both must give the same bytes, and a
// successful run's output must read back as written.
// The first two bytes give the length of the control file; the rest after it
// is the topography file. The files live in a private temporary directory;
// whatever names the control file holds, only gelaende.top is read and
// glatt.top written, and the passes are capped so each input stays quick.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <sstream>
#include <string>
#include <algorithm>

#include "fuzz_datei.h"
#include "rueckweg.h"
#include "run/laufende.h"
#include "records/satzdatei.h"
#include "run/lauf.h"
#include "run/steuerdatei.h"
#include "smoothing/kragenglaettung.h"
#include "topo/blockweise.h"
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

namespace {

struct Ausgang {
  int status = -1;
  std::string protokoll, ausgabe;
  bool operator==(const Ausgang&) const = default;
};

std::string Lies(const char* name) {
  std::ifstream datei(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(datei), {}};
}

// One run on the files in place, with the grid records on `threads` threads.
Ausgang Laufe(unsigned threads) {
  std::remove("glatt.top");
  Ausgang ausgang;
  try {
    Lauf lauf;
    lauf.speicherKB = 64 * 1024;
    lauf.protokoll.oeffne(kProtokoll);
    LeseSteuerdatei(lauf);
    lauf.steuerdatei.schliesse();
    const Topkopf kopf = LeseTopDatei("gelaende.top", lauf.iAnzahlKragenreihen, lauf.protokoll,
                                      lauf.felder, lauf.speicherKB, threads);
    GlaetteKragen(lauf.felder, lauf.iAnzahlKragenreihen,
                  std::min(lauf.iAnzahlGlaettungsdurchlaeufe, 12));
    SchreibeTopDatei({"gelaende.top", "glatt.top", {"gelaende.top"}, kopf.nKopfzeilen, threads, kopf.kennung},
                     lauf.felder, lauf.protokoll);
  } catch (const LaufEnde& ende) {
    ausgang.status = ende.status;
  }
  // A run always ends through LaufEnde, with a status of its own.
  if (ausgang.status != 0 && ausgang.status != 4 && ausgang.status != 8 && ausgang.status != 12 &&
      ausgang.status != 16)
    std::abort();
  SchliesseAlleDateien(false);
  ausgang.protokoll = Lies(kProtokoll);
  ausgang.ausgabe = Lies("glatt.top");
  return ausgang;
}

}  // namespace

// Every input also runs on two threads with blocks of a few records: the
// result must be the sequential one, byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  if (groesse < 2) return 0;
  const std::size_t steuer = std::min<std::size_t>(daten[0] | daten[1] << 8, groesse - 2);
  Schreibe(kSteuerdatei, daten + 2, steuer);
  Schreibe("gelaende.top", daten + 2 + steuer, groesse - 2 - steuer);
  const Ausgang nacheinander = Laufe(1);
  // A run that logged its success wrote an output that reads back as written.
  if (nacheinander.protokoll.ends_with(" erfolgreich geschrieben!\r\n") &&
      !PruefeRueckweg("gelaende.top", "glatt.top", "rueckweg.log").empty())
    std::abort();
  SetzeBlockgroesse(1 + daten[0] % 200);
  const Ausgang blockweise = Laufe(2);
  if (!(blockweise == nacheinander)) std::abort();
  return 0;
}
