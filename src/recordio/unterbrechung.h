// Interruption of a run from outside: SIGINT, SIGTERM and SIGHUP (on Windows
// the console's Ctrl-C, Ctrl-Break and close events). The temporary file an
// output is being written into is removed first, then the process ends as
// the signal would have ended it, so shells and workflow engines see the
// interruption. The run log keeps what was written, since every log line is
// handed to the system at once.
#pragma once

#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

// Installs the handlers; called once at the start of a run.
void FangeUnterbrechungenAb();

// The temporary file to remove on interruption: at most one at a time. The
// text must stay unchanged until it is forgotten. Blocking the signals while
// a temporary file is created and registered keeps an interruption from
// leaving it behind.
class Unterbrechungssperre {
 public:
  Unterbrechungssperre();
  ~Unterbrechungssperre();
  Unterbrechungssperre(const Unterbrechungssperre&) = delete;
  Unterbrechungssperre& operator=(const Unterbrechungssperre&) = delete;

 private:
#ifndef _WIN32
  sigset_t alt_;
#endif
};

// griff: on Windows the file's handle (opened with DELETE access), else unused.
void MerkeVorlaeufigeDatei(const std::string& pfad, void* griff);
void VergissVorlaeufigeDatei();
