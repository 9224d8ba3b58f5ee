#include "recordio/unterbrechung.h"

#include <atomic>
#include <csignal>
#include <cstdint>

#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Read by the handler, which may only use lock-free atomics and system calls.
std::atomic<const char*> gName{nullptr};
std::atomic<std::intptr_t> gOrdner{-1}, gGriff{-1};
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<std::intptr_t>::is_always_lock_free);

#ifdef _WIN32

// The console handler runs on a thread of its own: a held interruption
// waits there until the hold ends.
std::atomic<int> gSperren{0};

BOOL WINAPI Unterbrochen(DWORD ereignis) {
  if (ereignis == CTRL_C_EVENT || ereignis == CTRL_BREAK_EVENT || ereignis == CTRL_CLOSE_EVENT) {
    while (gSperren.load() > 0) Sleep(1);
    // The file is open: mark it to vanish when the process closes it.
    if (const std::intptr_t griff = gGriff.load(); griff >= 0) {
      FILE_DISPOSITION_INFO loeschen{TRUE};
      SetFileInformationByHandle(reinterpret_cast<HANDLE>(griff), FileDispositionInfo, &loeschen,
                                 sizeof loeschen);
    }
  }
  return FALSE;  // and let the default handler end the process
}

#else

constexpr int kSignale[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void Unterbrochen(int signal) {
  if (const char* name = gName.load()) unlinkat(static_cast<int>(gOrdner.load()), name, 0);
  // SA_RESETHAND restored the default action; the signal is blocked until
  // this handler returns and then ends the process as it would have.
  raise(signal);
}

sigset_t Signalmenge() {
  sigset_t menge;
  sigemptyset(&menge);
  for (int signal : kSignale) sigaddset(&menge, signal);
  return menge;
}

#endif

}  // namespace

void FangeUnterbrechungenAb() {
#ifdef _WIN32
  SetConsoleCtrlHandler(Unterbrochen, TRUE);
#else
  struct sigaction aktion = {};
  aktion.sa_handler = Unterbrochen;
  aktion.sa_flags = SA_RESETHAND;
  sigemptyset(&aktion.sa_mask);
  for (int signal : kSignale) {
    struct sigaction bisher;
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (sigaction(signal, nullptr, &bisher) == 0 && bisher.sa_handler == SIG_IGN) continue;
    sigaction(signal, &aktion, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

#ifdef _WIN32
Unterbrechungssperre::Unterbrechungssperre() { ++gSperren; }
Unterbrechungssperre::~Unterbrechungssperre() { --gSperren; }
#else
Unterbrechungssperre::Unterbrechungssperre() {
  const sigset_t menge = Signalmenge();
  pthread_sigmask(SIG_BLOCK, &menge, &alt_);
}
Unterbrechungssperre::~Unterbrechungssperre() { pthread_sigmask(SIG_SETMASK, &alt_, nullptr); }
#endif

void MerkeVorlaeufigeDatei(const Vorlaeufig& vorlaeufig) {
  gOrdner.store(vorlaeufig.ordner);
  gGriff.store(vorlaeufig.griff);
  gName.store(vorlaeufig.name.empty() ? nullptr : vorlaeufig.name.c_str());
}

void VergissVorlaeufigeDatei() {
  gName.store(nullptr);
  gOrdner.store(-1);
  gGriff.store(-1);
}
