// A fault the tool has no branch of its own for, with everything its
// diagnostic shows. The layers that find one throw it; only the run catches
// it, shows it and ends with its level (run/laufende.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "numbers/fehlerart.h"

struct Laufzeitfehler {
  explicit Laufzeitfehler(Fehlerart a) : art(a) {}

  Fehlerart art;
  std::string datei;        // file concerned (empty for memory)
  std::int64_t satznummer = 0;  // record number in the file, from 1; 0 when none
  std::string ort;          // place in the program where the fault arose
  std::string wert;         // offending value or token (171, 176, 182, 185); what is wrong (190)
  std::string satz;         // the record as read (173, 190)
  std::size_t spalte = 0;   // column to mark in the record, from 1 (173, 190)
  std::string operation;    // failing file operation (22)
  int fehlernummer = 0;     // errno of the failing operation (22)
  std::string grund;        // what the failure means, in place of the system's text (22);
                            // with fehlernummer 0 it is shown alone
  std::uint64_t kb_belegt = 0;     // memory already in use (912); 0 with kb_benoetigt 0: unknown
  std::uint64_t kb_benoetigt = 0;  // memory required (912)
  std::string nachtrag;     // a last line: what the failure left behind, where it matters
};

// A failed file operation on datei, with the errno it failed with.
Laufzeitfehler Dateifehler(const std::string& datei, const char* operation, int fehlernummer,
                           std::string ort);
