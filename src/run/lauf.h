// One run: open the log, read and check the control file, read the
// topography file, smooth the collar, write the smoothed copy and put it in
// place. FuehreLaufAus takes what a run needs from outside and returns how
// it ended; every step returns its outcome, and only the run decides how
// it ends (laufende.h).
//
// State of this module: the most passes a run takes, lowered only by the
// fuzzer (lauf_test_helper.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "run/bericht.h"
#include "run/laufende.h"
#include "system/rechner.h"

struct Laufauftrag {
  // The working folder; empty: the process's current one.
  std::filesystem::path ordner;
  // Threads for the grid records; 0: as many as pay.
  unsigned threads = 0;
  // Kilobytes the fields may take at most; 0: unknown, then only a failed
  // reservation counts.
  std::uint64_t speicherKB = PhysischerSpeicherKB();
  // What the smoothing did, for a run that succeeds (bericht.h).
  bool bericht = false;
  // Where a line shows how far a long run has come, when it is a terminal
  // (fortschritt.h); null: nowhere.
  std::FILE* fortschritt = nullptr;
};

LaufEnde FuehreLaufAus(const Laufauftrag& auftrag);
