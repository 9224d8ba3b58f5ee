// SchreibeTopDatei writes the smoothed copy of the input topography file and
// ends the run. It reads the input again record by record: the header
// records are copied, and in every grid record the first 36 columns are
// replaced by the prefix rendered from the loop position, YDX, YDY and Hmod.
// Records are written without trailing blanks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordio/dateisystem.h"
#include "recordio/protokoll.h"
#include "smoothing/gitterfelder.h"

struct Schreibauftrag {
  std::string eingabe;  // the input topography file, read again
  std::string ausgabe;  // the output; empty: asked for on the console
  // Existing files that a name typed at the prompt must not lead to.
  std::vector<std::string> geschuetzt;
  std::int64_t nKopfzeilen = 0;  // records copied before the first grid record
  unsigned threads = 0;  // for the grid records; 0: as many as pay (see Threadzahl)
  Dateikennung kennung;  // the input as the reader found it
};

[[noreturn]] void SchreibeTopDatei(const Schreibauftrag& auftrag, const Gitterfelder& felder,
                                   Protokoll& protokoll);
