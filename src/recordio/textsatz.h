// Whole records as text: a record read into a fixed-length text (cut or
// padded with blanks), and a text written as one record exactly as it is.
#pragma once

#include <string>
#include <string_view>

#include "recordio/leseergebnis.h"
#include "recordio/satzdatei.h"

// Takes the next record into text, keeping text's length.
Leseergebnis LeseTextsatz(Eingabedatei& datei, std::string& text);

inline void SchreibeTextsatz(Ausgabedatei& datei, std::string_view text) {
  datei.schreibeSatz(text);
}

// The text without its trailing blanks (the space character only).
std::string_view OhneEndblanks(std::string_view text);
