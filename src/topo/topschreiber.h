// SchreibeTopDatei writes the smoothed copy of the input topography file
// into an output the run has opened. It reads the input again record by
// record, only while it is the very file the reader read, byte for byte
// (its identity, size, times of change and checksum): the header
// records are copied, and in every grid record the first 36 columns are
// replaced by the prefix rendered from the record's place, YDX, YDY and
// Hmod. Records are written without trailing blanks. Where the reader wrote
// the copy ahead (vorausschrift.h), only the collar's prefixes are written
// again in it and the output takes it over; the input must then still be the
// file read, by its identity, size and times of change. A fault throws its
// run-time fault; on return the output holds the whole copy, for the run to
// put in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/inhaltssumme.h"
#include "records/laufzeitfehler.h"
#include "records/satzdatei.h"
#include "smoothing/gitterfelder.h"
#include "topo/fliessband.h"
#include "topo/fortschritt.h"
#include "topo/gittersatz.h"
#include "topo/vorausschrift.h"
#include "system/dateien.h"

struct Schreibauftrag {
  std::string eingabe;           // the input topography file, read again
  Dateikennung kennung;          // as the reader found it
  Inhaltssumme inhalt;           // of its bytes up to the end of the grid, as the reader read them
  Indexbeginn beginn;            // the indices of its first grid record
  std::int64_t nKopfzeilen = 0;  // records copied before the first grid record
  Arbeitsteilung arbeit;         // for the grid records
  Fortschritt fortschritt = {};  // told how far the grid records are
  Vorausschrift* vorab = nullptr;  // the copy written ahead while the grid was read, if any
};

void SchreibeTopDatei(const Schreibauftrag& auftrag, const Gitterfelder& felder, Ausgabedatei& ausgabe);
