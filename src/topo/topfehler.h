// The faults of the topography copy that the reader, the writer and the
// block-wise reader and writer raise alike, built in one place so that
// each is the same text whichever of them meets it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/laufzeitfehler.h"

// The input changed since it was read, under its name or in place: the
// smoothed copy would mix two files.
Laufzeitfehler GeaenderteEingabe(const std::string& name, std::string ort);

// A rendered grid record (zeile) with a field that does not fit its
// columns: asterisks are no number to any reader of the file. Names the
// input datei, its record and the point.
Laufzeitfehler Sternenfehler(std::string_view zeile, const std::string& datei, std::int64_t satznummer,
                             std::int32_t ix, std::int32_t iy);
