// The run log: every line the tool writes of its own, one free-format record
// each, written through at once so that a run ended from outside keeps the
// lines it wrote. A failure the tool detects itself is one last FEHLER line.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "records/satzdatei.h"
#include "records/schreibeliste.h"
#include "run/laufende.h"

class Protokoll {
 public:
  // Opens the log and locks it: one run at a time may hold a working
  // folder. A second run, or a log that cannot be opened, throws the
  // file-operation fault. The previous lines stay until the log is emptied.
  void oeffne(const std::string& name);

  // A file of the run that the log must not lead to through a link:
  // emptying the log would destroy it. A log by its own name alone (no
  // symbolic link, no further hard link) is the log whatever names it: the
  // output the control file names as the log itself, say, which its own
  // FEHLER line refuses.
  void schuetze(const std::string& datei, const char* rolle);

  // Empties the log once, before its first line: a regular file is cut to
  // nothing, a FIFO or a device is written as it is. A log that leads to one
  // of the files to protect throws the file-operation fault that names it,
  // and nothing is emptied. Every writing member empties first.
  void leere();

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
  struct Geschuetzt {
    std::string datei;
    const char* rolle;
  };

  Ausgabedatei datei_;
  std::vector<Geschuetzt> geschuetzt_;
  bool geleert_ = false;
};
