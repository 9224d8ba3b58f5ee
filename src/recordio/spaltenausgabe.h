// Column-layout output: a row of fixed-width fields rendered into a text of
// fixed length, as used for the leading columns of grid records.
//
// The text is first set to blanks, then the fields are written left to right,
// each in its own columns: skip fields stay blank, integer and fixed-point
// fields follow SchreibeGanzzahlfeld and SchreibeFestkommafeld. Pure; touches
// no file.
#pragma once

#include <cstddef>
#include <span>

struct Ausgabefeld {
  enum class Art : unsigned char { Leer, Ganzzahl, Festkomma };
  Art art;
  int breite;         // columns, >= 1
  int dezimalen = 0;  // digits after the point (Festkomma only)
};

// The widths of layout add up to laenge; werte holds one value per integer or
// fixed-point field, in order, each an int32 or a float held exactly.
void FormatiereSpalten(std::span<const Ausgabefeld> layout, std::span<const double> werte,
                       char* text, std::size_t laenge);
