// The state of one run and its sequence: open the log, read and check the
// control file, read the topography file, smooth the collar, write the
// smoothed copy. Every step that fails writes its log line and ends the run
// itself, so FuehreLaufAus never returns: it ends by throwing LaufEnde.
#pragma once

#include <cstdint>
#include <string>

#include "recordio/protokoll.h"
#include "recordio/satzdatei.h"
#include "smoothing/gitterfelder.h"
#include "topo/topleser.h"

inline constexpr const char* kSteuerdatei = "Kragenglaetter.inp";
inline constexpr const char* kProtokoll = "Kragenglaetter.log";

struct Lauf {
  Protokoll protokoll;  // the run log, open from the first step to the end
  Eingabedatei steuerdatei;  // released when the topography file is opened

  // The two names as read: at least 256 characters, padded with blanks.
  std::string cInputTopDatei = std::string(256, ' ');
  std::string cOutputTopDatei = std::string(256, ' ');
  std::int32_t iAnzahlKragenreihen = 0;
  std::int32_t iAnzahlGlaettungsdurchlaeufe = 0;

  Topkopf kopf;
  Gitterfelder felder;
  // What the fields may take at most; tests and fuzzing set less.
  std::uint64_t speicherKB = PhysischerSpeicherKB();
  // Threads for the grid records; 0: as many as pay.
  unsigned threads = 0;
};

[[noreturn]] void FuehreLaufAus(Lauf& lauf);
