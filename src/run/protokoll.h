// The run log: every line the tool writes of its own, one free-format record
// each, written through at once so that a run ended from outside keeps the
// lines it wrote. A failure the tool detects itself is one last FEHLER line.
#pragma once

#include <initializer_list>
#include <string>

#include "records/satzdatei.h"
#include "records/schreibeliste.h"
#include "run/laufende.h"

class Protokoll {
 public:
  // Creates or empties the log, after locking it: one run at a time may
  // hold a working folder. A second run, or a log that cannot be opened,
  // throws the file-operation fault and leaves the log as it was.
  void oeffne(const std::string& name);

  void schreibe(std::initializer_list<Wert> zeile);

  // Makes sure the line will find room in the log, before a step that
  // cannot be taken back is to be logged by it.
  void reserviere(std::initializer_list<Wert> zeile);

  // Writes the FEHLER line the run ends with and returns it; names in it
  // are given as Wert::fremd, so that a console shows their bytes unchanged.
  Fehlerzeile fehler(std::initializer_list<Wert> zeile);

  // Closes the log at the end of the run; a failure throws the
  // file-operation fault.
  void schliesse() { datei_.schliesse(); }

 private:
  Ausgabedatei datei_;
};
