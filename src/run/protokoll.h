// The run log: every line the tool writes of its own, one free-format record
// each, written through at once so that a run ended from outside keeps the
// lines it wrote. A failure the tool detects itself is one last FEHLER line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "records/satzdatei.h"
#include "records/schreibeliste.h"
#include "run/laufende.h"
#include "system/ordnersperre.h"

class Protokoll {
 public:
  // Opens the log and locks it: one run at a time may hold a working
  // folder. A second run, or a log that cannot be opened, throws the
  // file-operation fault. The previous lines stay until the log is emptied.
  void oeffne(const std::string& name);

  // A file of the run that emptying the log would destroy: the log must not
  // be it, by whatever name, link or mount.
  void schuetze(const std::string& datei, const char* rolle);
  // The output, which alone may be the log by the log's own name (no
  // symbolic link, no further hard link): its FEHLER line refuses that. An
  // empty name is an output yet to be asked for, which a log that is a
  // link might lead to.
  void schuetzeAusgabe(const std::string& datei);

  // Empties the log once, before its first line: a regular file is cut to
  // nothing, a FIFO or a device is written as it is. A log that is one of
  // the files to protect throws the file-operation fault that names it, and
  // nothing is emptied. Every writing member empties first. The open log is
  // judged, not what its name leads to by now.
  void leere();

  void schreibe(std::initializer_list<Wert> zeile);

  // Makes sure the line will find room in the log, before a step that
  // cannot be taken back is to be logged by it.
  void reserviere(std::initializer_list<Wert> zeile);

  // Writes the FEHLER line the run ends with and returns it; names in it
  // are given as Wert::fremd, so that a console shows their bytes unchanged.
  Fehlerzeile fehler(std::initializer_list<Wert> zeile);

  // Of the open log; false when there is none.
  bool kennung(Dateikennung& kennung) const { return datei_.kennungDerOffenen(kennung); }

  // Closes the log at the end of the run; a failure throws the
  // file-operation fault.
  void schliesse() { datei_.schliesse(); }

 private:
  void schreibeGanz(std::string_view satz);

  struct Geschuetzt {
    std::string datei;
    const char* rolle;
    bool ausgabe;
  };

  Protokolldatei datei_;
  Ordnersperre ordnersperre_;
  std::vector<Geschuetzt> geschuetzt_;
  bool geleert_ = false;
  bool erzeugt_ = false;  // the open created the log
};
