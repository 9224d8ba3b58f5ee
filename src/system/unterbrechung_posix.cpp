#include "system/unterbrechung.h"

#include "system/konsole.h"
#include "system/systemaufrufe_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <cstdint>

namespace {

// Read by the handler, which may only use lock-free atomics and system calls.
std::atomic<const char*> gName{nullptr};
std::atomic<std::intptr_t> gOrdner{-1};
// The output put in place, its folder, and the file it replaced, if any.
std::atomic<const char*> gErsetzt{nullptr};
std::atomic<const char*> gVorige{nullptr};
std::atomic<std::intptr_t> gErsetztOrdner{-1};
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<std::intptr_t>::is_always_lock_free);

// The terminal line to blank out: its descriptor and width.
std::atomic<int> gZeilenkanal{-1};
std::atomic<std::size_t> gZeilenbreite{0};

constexpr int kSignale[] = {SIGINT, SIGTERM, SIGHUP};

void LoescheTerminalzeile() {
  const int kanal = gZeilenkanal.load();
  const std::size_t breite = gZeilenbreite.load();
  if (kanal < 0 || breite == 0 || System().tcgetpgrp(kanal) != System().getpgrp()) return;
  LoescheZeile(kanal, breite);
}

extern "C" void Unterbrochen(int signal) {
  if (const char* name = gName.load()) System().unlinkat(static_cast<int>(gOrdner.load()), name, 0);
  if (const char* basis = gErsetzt.load()) {
    const int ordner = static_cast<int>(gErsetztOrdner.load());
    if (const char* vorige = gVorige.load())
      System().renameat(ordner, vorige, ordner, basis);
    else
      System().unlinkat(ordner, basis, 0);
  }
  LoescheTerminalzeile();
  // SA_RESETHAND restored the default action; the signal is blocked until
  // this handler returns and then ends the process as it would have.
  System().raise(signal);
}

// The mask before the outermost hold of this thread.
thread_local int tTiefe = 0;
thread_local sigset_t tVorher;

}  // namespace

void FangeUnterbrechungenAb() {
  struct sigaction aktion = {};
  aktion.sa_handler = Unterbrochen;
  aktion.sa_flags = SA_RESETHAND;
  sigemptyset(&aktion.sa_mask);
  for (int signal : kSignale) {
    struct sigaction bisher;
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (System().sigaction(signal, nullptr, &bisher) == 0 && bisher.sa_handler == SIG_IGN) continue;
    System().sigaction(signal, &aktion, nullptr);
  }
  // A closed pipe and the file-size limit fail the write instead, which
  // the run reports and cleans up after.
  struct sigaction uebergehen = {};
  uebergehen.sa_handler = SIG_IGN;
  sigemptyset(&uebergehen.sa_mask);
  System().sigaction(SIGPIPE, &uebergehen, nullptr);
  System().sigaction(SIGXFSZ, &uebergehen, nullptr);
}

Unterbrechungssperre::Unterbrechungssperre() {
  if (tTiefe++ > 0) return;
  sigset_t menge;
  sigemptyset(&menge);
  for (int signal : kSignale) sigaddset(&menge, signal);
  System().pthread_sigmask(SIG_BLOCK, &menge, &tVorher);
}

Unterbrechungssperre::~Unterbrechungssperre() {
  if (--tTiefe == 0) System().pthread_sigmask(SIG_SETMASK, &tVorher, nullptr);
}

void MerkeVorlaeufigeDatei(const Vorlaeufig& vorlaeufig) {
  gOrdner.store(vorlaeufig.ordner.wert);
  gName.store(vorlaeufig.name.empty() ? nullptr : vorlaeufig.name.c_str());
}

void VergissVorlaeufigeDatei() {
  gName.store(nullptr);
  gOrdner.store(-1);
}

void MerkeErsetzteDatei(const Vorlaeufig& vorlaeufig, const std::string& basis) {
  gErsetzt.store(nullptr);
  gErsetztOrdner.store(vorlaeufig.ordner.wert);
  gVorige.store(vorlaeufig.alt.empty() ? nullptr : vorlaeufig.alt.c_str());
  gErsetzt.store(basis.c_str());
}

void VergissErsetzteDatei() {
  gErsetzt.store(nullptr);
  gVorige.store(nullptr);
  gErsetztOrdner.store(-1);
}

void WarteBisSchreibbar(std::FILE* datei) {
  if (tTiefe == 0) return;
  struct stat st;
  const int fd = fileno(datei);
  if (System().fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return;
  // With the mask from before the hold while it waits: an interruption then
  // runs its handler, and, pending once that has returned, ends the process
  // at the next wait.
#if KRAGEN_LINUX
  pollfd warten{fd, POLLOUT, 0};
  while (System().ppoll(&warten, 1, nullptr, &tVorher) < 0 && errno == EINTR) {
  }
#else
  if (fd >= FD_SETSIZE) return;
  fd_set schreibbar;
  do {
    FD_ZERO(&schreibbar);
    FD_SET(fd, &schreibbar);
  } while (System().pselect(fd + 1, nullptr, &schreibbar, nullptr, nullptr, &tVorher) < 0 && errno == EINTR);
#endif
}

void MerkeTerminalzeile(std::FILE* kanal, std::size_t breite) {
  gZeilenbreite.store(0);
  gZeilenkanal.store(kanal ? fileno(kanal) : -1);
  gZeilenbreite.store(breite);
}
