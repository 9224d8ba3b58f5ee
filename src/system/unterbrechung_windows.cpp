#include "system/unterbrechung.h"

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Read by the handler, which runs on a thread of its own.
std::atomic<std::intptr_t> gGriff{-1};

// A held interruption waits in the handler until the hold ends.
std::atomic<int> gSperren{0};

// The terminal line to blank out, and its width.
std::atomic<std::FILE*> gZeilenkanal{nullptr};
std::atomic<std::size_t> gZeilenbreite{0};

BOOL WINAPI Unterbrochen(DWORD ereignis) {
  if (ereignis == CTRL_C_EVENT || ereignis == CTRL_BREAK_EVENT || ereignis == CTRL_CLOSE_EVENT) {
    while (gSperren.load() > 0) Sleep(1);
    // The file is open: mark it to vanish when the process closes it.
    if (const std::intptr_t griff = gGriff.load(); griff != -1) {
      FILE_DISPOSITION_INFO loeschen{TRUE};
      SetFileInformationByHandle(reinterpret_cast<HANDLE>(griff), FileDispositionInfo, &loeschen,
                                 sizeof loeschen);
    }
    if (std::FILE* kanal = gZeilenkanal.load(); kanal && gZeilenbreite.load() > 0) {
      std::string leer(gZeilenbreite.load() + 2, ' ');
      leer.front() = leer.back() = '\r';
      std::fwrite(leer.data(), 1, leer.size(), kanal);
      std::fflush(kanal);
    }
  }
  return FALSE;  // and let the default handler end the process
}

}  // namespace

void FangeUnterbrechungenAb() { SetConsoleCtrlHandler(Unterbrochen, TRUE); }

Unterbrechungssperre::Unterbrechungssperre() { ++gSperren; }
Unterbrechungssperre::~Unterbrechungssperre() { --gSperren; }

void MerkeVorlaeufigeDatei(const Vorlaeufig& vorlaeufig) { gGriff.store(vorlaeufig.griff.wert); }

void VergissVorlaeufigeDatei() { gGriff.store(-1); }

// The handler waits for the hold to end; an output put in place is then
// either confirmed or taken back by the run itself.
void MerkeErsetzteDatei(const Vorlaeufig&, const std::string&) {}
void VergissErsetzteDatei() {}
void WarteBisSchreibbar(std::FILE*) {}

void MerkeTerminalzeile(std::FILE* kanal, std::size_t breite) {
  gZeilenbreite.store(0);
  gZeilenkanal.store(kanal);
  gZeilenbreite.store(breite);
}
