#include "system/unterbrechung.h"

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace {

// Read by the handler, which runs on a thread of its own.
std::atomic<std::intptr_t> gGriff{-1};

// A held interruption waits in the handler until the hold ends.
std::atomic<int> gSperren{0};

BOOL WINAPI Unterbrochen(DWORD ereignis) {
  if (ereignis == CTRL_C_EVENT || ereignis == CTRL_BREAK_EVENT || ereignis == CTRL_CLOSE_EVENT) {
    while (gSperren.load() > 0) Sleep(1);
    // The file is open: mark it to vanish when the process closes it.
    if (const std::intptr_t griff = gGriff.load(); griff != -1) {
      FILE_DISPOSITION_INFO loeschen{TRUE};
      SetFileInformationByHandle(reinterpret_cast<HANDLE>(griff), FileDispositionInfo, &loeschen,
                                 sizeof loeschen);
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
