// Bytes from the input as a diagnostic shows them on a terminal: control
// bytes named by their code (\x1B), long texts cut to a window, so that no
// file can send escape sequences or megabytes to the console.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters of a record or value a diagnostic shows at most, and of a
// file name.
inline constexpr std::size_t kAnzeigebreite = 160;
inline constexpr std::size_t kNamensbreite = 4 * kAnzeigebreite;

struct Satzanzeige {
  std::string satz;   // the window of the record, "..." where it is cut
  std::string marke;  // '?' under the marked character, tabs where the record has them
};

// The record around column spalte (from 1; a column past the end marks the
// place after the last byte). Bytes below 0x20 but tab, 0x7F, the C1
// controls 0x80-0x9F and every byte that is no part of a UTF-8 character
// are shown as \xNN; the marker stands under the first character of that,
// or under the character whose bytes hold the column.
Satzanzeige ZeigeSatz(std::string_view satz, std::size_t spalte, std::size_t breite = kAnzeigebreite);

// A text from the input, shown as a record is, cut after breite
// characters with "...".
std::string ZeigeText(std::string_view text, std::size_t breite = kAnzeigebreite);

// A file name, shown as a text is and cut after kNamensbreite characters.
std::string ZeigeDateinamen(std::string_view name);
