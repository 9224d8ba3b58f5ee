// Whole records as text: a record read into a text of at least 256
// characters (padded with blanks, never cut), and a text written as one
// record exactly as it is.
#pragma once

#include <string>
#include <string_view>

#include "records/leseergebnis.h"
#include "records/satzdatei.h"

inline constexpr std::size_t kTextlaenge = 256;

// Takes the whole next record into text, padded with blanks to kTextlaenge.
Leseergebnis LeseTextsatz(Eingabedatei& datei, std::string& text);

inline void SchreibeTextsatz(Ausgabedatei& datei, std::string_view text) {
  datei.schreibeSatz(text);
}

// The text without its trailing blanks (the space character only).
std::string_view OhneEndblanks(std::string_view text);
