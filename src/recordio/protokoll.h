// The run log: every line the tool writes of its own, one free-format record
// each, written through at once so that a run ended from outside keeps the
// lines it wrote. A failure the tool detects itself is one last FEHLER line,
// followed by the normal stop, which carries the line to main.
#pragma once

#include <initializer_list>
#include <string>

#include "recordio/satzdatei.h"
#include "recordio/schreibeliste.h"

class Protokoll {
 public:
  // Creates or empties the log, after locking it: one run at a time may
  // hold a working folder. A second run, or a log that cannot be opened,
  // ends the run with a file-operation diagnostic and leaves the log as it was.
  void oeffne(const std::string& name);

  void schreibe(std::initializer_list<Wert> zeile);

  // Writes the FEHLER line and stops the run normally; names in it are
  // given as Wert::fremd, so that a console shows their bytes unchanged.
  [[noreturn]] void brichAb(std::initializer_list<Wert> zeile);

 private:
  Ausgabedatei datei_;
};
