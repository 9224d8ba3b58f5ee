// Interruption of a run from outside: SIGINT, SIGTERM and SIGHUP (on Windows
// the console's Ctrl-C, Ctrl-Break and close events). The temporary file an
// output is being written into is removed first, then the process ends as
// the signal would have ended it, so shells and workflow engines see the
// interruption. The run log keeps what was written, since every log line is
// handed to the system at once. SIGPIPE and SIGXFSZ are ignored: a
// diagnostic written into a closed pipe fails like any write, and the run
// ends as it would; a file beyond the size limit fails as a full disk does.
// POSIX and Windows alike (unterbrechung_posix.cpp, unterbrechung_windows.cpp).
//
// State of this layer: the one temporary file to remove and the one output
// to take back, read by the handler; and on each thread, how deeply
// interruptions are held there.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "system/dateien.h"

// Installs the handlers; called once at the start of a run.
void FangeUnterbrechungenAb();

// Holds back interruptions while it lives, on the thread that holds it (on
// Windows: on every thread): around creating and registering a temporary
// file, so that none is left behind, and from putting the output in place
// to logging the success, so that an interrupted run has either left the
// output as it was or logged its success. Holds nest.
class Unterbrechungssperre {
 public:
  Unterbrechungssperre();
  ~Unterbrechungssperre();
  Unterbrechungssperre(const Unterbrechungssperre&) = delete;
  Unterbrechungssperre& operator=(const Unterbrechungssperre&) = delete;
};

// The temporary file to remove on interruption: at most one at a time. It
// must not move or change until it is forgotten.
void MerkeVorlaeufigeDatei(const Vorlaeufig& vorlaeufig);
void VergissVorlaeufigeDatei();

// The output put in place while its success is not yet logged: an
// interruption puts back the file it replaced (vorlaeufig.alt), or removes
// it where there was none, before the process ends. basis is the target's
// name in its folder; neither may change until it is forgotten.
void MerkeErsetzteDatei(const Vorlaeufig& vorlaeufig, const std::string& basis);
void VergissErsetzteDatei();

// While interruptions are held on this thread, waits until the file takes
// a write without waiting for a reader (a FIFO, a pipe, a terminal), with
// them let through meanwhile: a stalled reader must not keep an
// interruption waiting. A regular file takes one at once; where the system
// cannot wait so, nothing.
void WarteBisSchreibbar(std::FILE* datei);

// A line shown in place on a terminal (the progress line), breite columns
// wide from its start (0: none): an interruption blanks it out before the
// process ends, unless the run is no longer in the terminal's foreground.
void MerkeTerminalzeile(std::FILE* kanal, std::size_t breite);
