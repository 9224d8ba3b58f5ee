// The reader of the input topography file, step by step as the run takes
// it: the size record, on which the run checks the collar and creates the
// fields; then the rest of the header and every grid record, which fills
// YDX, YDY and H by its position alone. A fault of the file throws its
// run-time fault (records/laufzeitfehler.h), which names the file, the
// record and the place.
#pragma once

#include <cstdint>
#include <string>

#include "records/inhaltssumme.h"
#include "records/laufzeitfehler.h"
#include "records/satzdatei.h"
#include "smoothing/gitterfelder.h"
#include "topo/fliessband.h"
#include "topo/fortschritt.h"
#include "topo/gittersatz.h"
#include "topo/vorausschrift.h"
#include "system/dateien.h"

// The sizes as the size record gives them.
struct Topgroessen {
  std::int32_t Nx = 0, Ny = 0, Nz = 0;
};

// The header values the run keeps.
struct Topkopf {
  float Drehwinkel = 0;
  float yxmin = 0;
  float yymin = 0;
  // Records before the first grid record, as the reader found them.
  std::int64_t nKopfzeilen = 0;
  // The file as read, and the checksum of its bytes up to the end of the
  // grid: the writer reads it again only while it is unchanged.
  Dateikennung kennung;
  Inhaltssumme inhalt;
  // The indices of the first grid record, from which the others count.
  Indexbeginn beginn;
};

class Topleser {
 public:
  // Opens the file; a failure throws the file-operation fault, as does a
  // file that cannot be read a second time (a pipe, a FIFO, a terminal):
  // the writer reads the input again.
  explicit Topleser(const std::string& name);

  // The size record.
  Topgroessen leseGroessen();

  // A grid of these sizes that the grid records' layout cannot number
  // throws its fault: before memory is asked for it.
  void pruefeGitterformat(const Topgroessen& g) const;

  // The file as opened.
  const Dateikennung& kennung() const { return datei_.kennung(); }

  // Everything after the size record into felder, created for the lowered
  // sizes; the grid records shared among threads as `arbeit` says, telling
  // fortschritt how far they are, and with vorab written ahead. Closes the
  // file. A file that changed while it was read throws the file-operation
  // fault saying so.
  Topkopf leseRest(Gitterfelder& felder, const Arbeitsteilung& arbeit, const Fortschritt& fortschritt = {},
                   Vorausschrift* vorab = nullptr);

 private:
  Eingabedatei datei_;
  std::string name_;
};
