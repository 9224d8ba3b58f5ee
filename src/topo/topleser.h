// LeseTopDatei reads the input topography file into memory: the sizes (with
// the collar checked against them and the grid size logged), the rotation
// angle, the level values, the origin and every grid record, which fills
// YDX, YDY and H by its position alone. Nx and Ny are lowered by 2 to count
// the interior points. Returns only on success; the collar check ends the run
// with its log line, every fault of the file with a run-time diagnostic.
#pragma once

#include <cstdint>
#include <string>

#include "recordio/dateisystem.h"
#include "recordio/protokoll.h"
#include "smoothing/gitterfelder.h"

// The header values the run keeps.
struct Topkopf {
  float Drehwinkel = 0;
  float yxmin = 0;
  float yymin = 0;
  // Records before the first grid record, as the reader found them.
  std::int64_t nKopfzeilen = 0;
  // The file as read: the writer reads it again only while it is unchanged.
  Dateikennung kennung;
};

// K is the collar width; speicherKB bounds the fields (see ErzeugeGitterfelder);
// threads is the number of threads to read the grid records on (0: as many
// as pays, see Threadzahl).
// The input changed since it was read, under its name or in place: the
// smoothed copy would mix two files. Ends the run with a file-operation
// diagnostic.
[[noreturn]] void MeldeGeaenderteEingabe(const std::string& name, std::string ort);

Topkopf LeseTopDatei(const std::string& name, std::int32_t iAnzahlKragenreihen,
                     Protokoll& protokoll, Gitterfelder& felder, std::uint64_t speicherKB,
                     unsigned threads = 0);
