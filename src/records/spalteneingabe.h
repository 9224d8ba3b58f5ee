// Column-layout input: one record cut into fixed-width fields, each either
// skipped or read by the real field rules. A record shorter than the layout
// reads as if padded with blanks, so a missing field is 0.
#pragma once

#include <span>

#include "records/leseergebnis.h"
#include "records/satzdatei.h"

struct Eingabefeld {
  int breite;
  bool real;  // false: the columns are skipped
};

// Reads one record; ziele holds one target per real field, in order.
Leseergebnis LeseSpalten(Eingabedatei& datei, std::span<const Eingabefeld> layout,
                         std::span<float* const> ziele);
