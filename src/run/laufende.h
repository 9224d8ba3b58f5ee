// How a run ends: exactly once, with the last line of its log and an exit
// status. A step the tool checks itself ends it with a FEHLER line and
// status 0; a fault it has no branch of its own for (a thrown
// Laufzeitfehler, records/laufzeitfehler.h) with a diagnostic on standard
// error and the fault's level as status. Nothing below main calls exit(),
// so whole runs are testable in-process.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/laufzeitfehler.h"
#include "records/schreibeliste.h"
#include "run/bericht.h"

// A FEHLER line as the log has it (without its line end), and where it
// holds names.
struct Fehlerzeile {
  std::string satz;
  std::vector<Fremdbereich> fremd;
};

struct LaufEnde {
  int status = 0;
  // The FEHLER line that ended a run with status 0; empty when the run
  // succeeded or a diagnostic ended it.
  Fehlerzeile fehler = {};
  // What the smoothing did, when asked for and the run succeeded, and its
  // page when that was asked for (berichtsseite.h).
  std::optional<Glaettungsbericht> bericht = {};
  std::string seite = {};
};

// The diagnostic of a fault, as its lines on standard error. What comes
// from the input (the record, a value, a file name) is shown with its
// control bytes as \xNN, and a record or value cut to a window
// (records/anzeige.h).
std::string Diagnose(const Laufzeitfehler& fehler);

// The run ended by the fault: its diagnostic written to standard error.
LaufEnde Melde(const Laufzeitfehler& fehler);

// A FEHLER line for the console: the tool's own text converted (see
// FuerKonsole), each name in it passed on as its bytes stand, since a name
// is spelt as the system spells it, not in ISO 8859-1; but shown as a
// diagnostic shows names (records/anzeige.h): no control bytes, no
// megabytes.
std::string Konsolenzeile(std::string_view satz, std::span<const Fremdbereich> fremd);
