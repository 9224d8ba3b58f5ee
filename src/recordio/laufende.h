// How a run ends.
//
// A run ends exactly once: by the normal stop BeendeLauf (every exit of the
// tool's own, failures included, status 0) or by MeldeLaufzeitfehler, a fault
// the tool has no branch of its own for (status = level of the fault).
// Both close every file still open and then throw LaufEnde, which only main()
// catches; nothing below main calls exit(), so every step is testable in-process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A stretch of a log record that is not the tool's own text but a name as
// the system spells it: bytes to pass on as they are, not ISO 8859-1.
struct Fremdbereich {
  std::size_t anfang = 0, laenge = 0;
  bool operator==(const Fremdbereich&) const = default;
};

struct LaufEnde {
  int status;
  // The FEHLER line that ended a normal stop (a log record, ISO 8859-1,
  // without its line end); empty when the run ended otherwise.
  std::string fehlerzeile = {};
  // Where fehlerzeile holds names, in file order.
  std::vector<Fremdbereich> fremd = {};
};

// Kinds of run-time fault; the value is the fault's fixed number.
enum class Fehlerart : int {
  ZeichenInZahl = 173,      // a character that cannot stand in a number (level 4)
  TextStattZahl = 182,      // quoted text where a number is expected (level 4)
  Wiederholungsfaktor = 185,  // repeat count below 1 or missing (level 8)
  GanzzahlBereich = 171,    // integer outside 32 bits (level 8)
  RealBereich = 176,        // real too large for single precision (level 8)
  Gittersatz = 190,         // a grid record that does not stand for its point (level 8)
  Dateiende = 21,           // no further record (level 12)
  Dateioperation = 22,      // open, read, write or close failed (level 12)
  Speicher = 912,           // the grid fields cannot be reserved (level 16)
};

// Exit status of a run that the fault ends.
int Stufe(Fehlerart art);

// Everything a diagnostic shows; fill what the kind needs.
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
  std::uint64_t kb_belegt = 0;     // memory already in use (912)
  std::uint64_t kb_benoetigt = 0;  // memory required (912)
};

// Normal stop: close every open file, write nothing, throw LaufEnde{0}
// carrying the FEHLER line the run ended with, if any, and where it holds
// names. A file that cannot be closed turns this into a file-operation fault.
[[noreturn]] void BeendeLauf(std::string fehlerzeile = {}, std::vector<Fremdbereich> fremd = {});

// Run-time diagnostic: write the diagnostic to standard error, close every
// open file, throw LaufEnde{Stufe(art)}. What comes from the input (the
// record, a value, a file name) is shown with its control bytes as \xNN,
// and a record or value cut to a window (recordio/anzeige.h).
[[noreturn]] void MeldeLaufzeitfehler(const Laufzeitfehler& fehler);

// Shorthand for a failed file operation, with the current errno.
[[noreturn]] void MeldeDateifehler(const std::string& datei, const char* operation,
                                   int fehlernummer, std::string ort);
