#include "recordio/unterbrechung.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Read by the handler, which may only use lock-free atomics and system calls.
std::atomic<const char*> gVorlaeufig{nullptr};
std::atomic<void*> gGriff{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

#ifdef _WIN32

BOOL WINAPI Unterbrochen(DWORD ereignis) {
  if (ereignis == CTRL_C_EVENT || ereignis == CTRL_BREAK_EVENT || ereignis == CTRL_CLOSE_EVENT) {
    // The file is open: mark it to vanish when the process closes it.
    if (HANDLE griff = gGriff.load()) {
      FILE_DISPOSITION_INFO loeschen{TRUE};
      SetFileInformationByHandle(griff, FileDispositionInfo, &loeschen, sizeof loeschen);
    }
  }
  return FALSE;  // and let the default handler end the process
}

#else

constexpr int kSignale[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void Unterbrochen(int signal) {
  if (const char* pfad = gVorlaeufig.load()) unlink(pfad);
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
#endif
}

#ifdef _WIN32
Unterbrechungssperre::Unterbrechungssperre() = default;
Unterbrechungssperre::~Unterbrechungssperre() = default;
#else
Unterbrechungssperre::Unterbrechungssperre() {
  const sigset_t menge = Signalmenge();
  pthread_sigmask(SIG_BLOCK, &menge, &alt_);
}
Unterbrechungssperre::~Unterbrechungssperre() { pthread_sigmask(SIG_SETMASK, &alt_, nullptr); }
#endif

void MerkeVorlaeufigeDatei(const std::string& pfad, void* griff) {
  gVorlaeufig.store(pfad.c_str());
  gGriff.store(griff);
}

void VergissVorlaeufigeDatei() {
  gVorlaeufig.store(nullptr);
  gGriff.store(nullptr);
}
