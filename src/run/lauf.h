// One run: open the log, read and check the control file, read the
// topography file, smooth the collar, write the smoothed copy and put it in
// place. FuehreLaufAus takes what a run needs from outside and returns how
// it ended; every step returns its outcome, and only the run decides how
// it ends (laufende.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "run/bericht.h"
#include "run/laufende.h"
#include "system/rechner.h"
#include "topo/topkopie.h"

struct Laufauftrag {
  // The working folder; empty: the process's current one.
  std::filesystem::path ordner;
  // How the copy is made: the threads for the grid records (0: as many as
  // pay); tests and fuzzing also vary the rest (topkopie.h).
  Kopierweise kopie;
  // Kilobytes the fields may take at most; 0: unknown, then only a failed
  // reservation counts.
  std::uint64_t speicherKB = PhysischerSpeicherKB();
  // What the smoothing did, for a run that succeeds (bericht.h), and with
  // berichtsseite as a page too (berichtsseite.h).
  bool bericht = false;
  bool berichtsseite = false;
  // Where a line shows how far a long run has come, when it is a terminal
  // (fortschritt.h); null: nowhere.
  std::FILE* fortschritt = nullptr;
  // The passes taken at most, whatever the control file says: a fuzzer's
  // arbitrary counts stay quick.
  std::int32_t hoechsteDurchlaeufe = INT32_MAX;
};

LaufEnde FuehreLaufAus(const Laufauftrag& auftrag);
