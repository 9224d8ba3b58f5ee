// Free-format input: LeseListe reads a list of values that may run on over
// several records.
//
// Values are separated by blanks, tabs, commas and record ends; two commas in
// a row (or a leading comma) leave a target unchanged (a null value); a slash
// ends the read and leaves the remaining targets unchanged; r*value repeats a
// value r times, r* stands for r null values; texts may be quoted with ' or "
// (a doubled mark is one mark, and the string runs on over records). Every
// read starts with a new record and drops whatever its last record still
// holds. An empty list consumes one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/leseergebnis.h"
#include "records/satzdatei.h"

// One target of a list; an array stands for all its elements in storage order.
struct Ziel {
  enum class Art : unsigned char { Ganzzahl, Real, Text };
  Art art;
  void* ort;
  std::size_t anzahl;

  static Ziel ganz(std::int32_t& wert) { return {Art::Ganzzahl, &wert, 1}; }
  static Ziel real(float& wert) { return {Art::Real, &wert, 1}; }
  static Ziel real(float* werte, std::size_t anzahl) { return {Art::Real, werte, anzahl}; }
  // A text keeps its length: a value is padded with blanks or cut to it.
  static Ziel text(std::string& wert) { return {Art::Text, &wert, 1}; }
};

// Where the values of a read stood, for a caller that checks the layout of
// its records. The caller sizes stellen; the read fills one entry per target
// element, as far as they reach.
struct Listenspur {
  struct Stelle {
    enum class Art : unsigned char { Offen, Wert, Null };
    Art art = Art::Offen;  // Offen: the read ended before this element
    std::int32_t satz = 0;  // records of the read before the one it stood in
    std::size_t anfang = 0, ende = 0;  // its columns in that record, from 0
  };
  std::vector<Stelle> stellen;
  // A slash that ended the read, and where it stood.
  bool schraegstrich = false;
  Stelle schraegstrichStelle;
  // Records the read took, and the first of them once it took another.
  std::int32_t saetze = 0;
  std::string ersterSatz;
};

Leseergebnis LeseListe(Eingabedatei& datei, std::span<const Ziel> ziele,
                       Listenspur* spur = nullptr);
