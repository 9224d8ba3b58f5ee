// Whole records as text: a record read into a text of at least 256
// characters (padded with blanks, never cut), and a text written as one
// record exactly as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/leseergebnis.h"
#include "records/satzdatei.h"

inline constexpr std::size_t kTextlaenge = 256;

// Takes the whole next record into text, padded with blanks to kTextlaenge.
Leseergebnis LeseTextsatz(Eingabedatei& datei, std::string& text);

inline void SchreibeTextsatz(Satzausgabe& datei, std::string_view text) {
  datei.schreibeSatz(text);
}

// The text without its trailing blanks (the space character only).
std::string_view OhneEndblanks(std::string_view text);

// The next n records of datei copied to ausgabe, each without its trailing
// blanks, and one of any length without being held whole; the outcome of
// the read that ended the copy early, or a normal one. A failing write
// throws.
Leseergebnis KopiereTextsaetze(Eingabedatei& datei, Satzausgabe& ausgabe, std::int64_t n);
