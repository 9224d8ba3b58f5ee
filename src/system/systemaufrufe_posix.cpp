/*
 * Builds the table through which the POSIX code reaches the system. One constant table keeps the
 * real calls; System() hands out a separate, writable copy, so a test can replace an entry there
 * and still forward to the real one. Calls found only on some platforms keep an entry elsewhere
 * that fails with ENOSYS, so callers handle a failure rather than a missing entry.
 */
#include "system/systemaufrufe_posix.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

// Where the system lacks a call, it fails as not supported; the callers
// then take the portable way.
[[maybe_unused]] int Fehlt() {
  // On Linux no entry below needs this, hence maybe_unused.
  errno = ENOSYS;
  return -1;
}

Systemaufrufe Eigene() {
  // Value-initialised, so an entry forgotten below is empty rather than indeterminate.
  Systemaufrufe a{};
  // open takes variable arguments, so a lambda with a fixed signature wraps it, as with openat,
  // fcntl and ioctl below. The rights count only when a file is created.
  a.open = [](const char* pfad, int flags, mode_t rechte) { return ::open(pfad, flags, rechte); };
  a.openat = [](int ordner, const char* pfad, int flags, mode_t rechte) { return ::openat(ordner, pfad, flags, rechte); };
  a.close = ::close;
  a.read = ::read;
  a.pread = ::pread;
  a.write = ::write;
  a.pwrite = ::pwrite;
  a.lseek = ::lseek;
  a.fstat = [](int fd, struct stat* st) { return ::fstat(fd, st); };
  a.stat = [](const char* pfad, struct stat* st) { return ::stat(pfad, st); };
  a.lstat = [](const char* pfad, struct stat* st) { return ::lstat(pfad, st); };
  a.fstatat = [](int ordner, const char* pfad, struct stat* st, int flags) {
    return ::fstatat(ordner, pfad, st, flags);
  };
#if KRAGEN_LINUX
  a.statx = [](int ordner, const char* pfad, int flags, unsigned maske, struct statx* st) {
    return ::statx(ordner, pfad, flags, maske, st);
  };
#else
  a.statx = [](int, const char*, int, unsigned, struct statx*) { return Fehlt(); };
#endif
  a.faccessat = ::faccessat;
  a.access = ::access;
  a.fpathconf = ::fpathconf;
  a.linkat = ::linkat;
  a.renameat = ::renameat;
  a.unlinkat = ::unlinkat;
#if KRAGEN_LINUX
  a.fallocate = [](int fd, int art, off_t stelle, off_t laenge) { return ::fallocate(fd, art, stelle, laenge); };
#else
  a.fallocate = [](int, int, off_t, off_t) { return Fehlt(); };
#endif
  a.ftruncate = ::ftruncate;
  a.posix_fadvise = [](int fd, off_t stelle, off_t laenge, int rat) {
#ifdef POSIX_FADV_DONTNEED
    return ::posix_fadvise(fd, stelle, laenge, rat);
#else
    (void)fd, (void)stelle, (void)laenge, (void)rat;
    // posix_fadvise returns its error number instead of setting errno, so Fehlt() with its -1
    // would not fit here.
    return ENOSYS;
#endif
  };
#if KRAGEN_LINUX
  a.sync_file_range = [](int fd, off_t stelle, off_t laenge, unsigned flags) {
    return ::sync_file_range(fd, stelle, laenge, flags);
  };
#else
  a.sync_file_range = [](int, off_t, off_t, unsigned) { return Fehlt(); };
#endif
  a.flock = ::flock;
  a.fcntl = [](int fd, int befehl, int wert) { return ::fcntl(fd, befehl, wert); };
  a.dup2 = ::dup2;
  a.fchmod = ::fchmod;
  a.fchown = ::fchown;
  a.ioctl = [](int fd, unsigned long anfrage, void* wert) { return ::ioctl(fd, anfrage, wert); };
  a.isatty = ::isatty;
#if KRAGEN_LINUX
  a.ppoll = ::ppoll;
#else
  a.ppoll = [](struct pollfd*, nfds_t, const struct timespec*, const sigset_t*) { return Fehlt(); };
#endif
  a.pselect = ::pselect;
  a.fopen = [](const char* pfad, const char* art) { return std::fopen(pfad, art); };
  a.fdopen = ::fdopen;
  a.fclose = [](std::FILE* datei) { return std::fclose(datei); };
  a.tcgetpgrp = ::tcgetpgrp;
  a.getpgrp = ::getpgrp;
  a.geteuid = ::geteuid;
  a.getrlimit = [](int art, struct rlimit* grenze) {
    // The C library may declare this parameter as an enum or as int; the type of a known constant
    // fits both.
    return ::getrlimit(static_cast<decltype(RLIMIT_FSIZE)>(art), grenze);
  };
  a.sigaction = [](int signal, const struct sigaction* neu, struct sigaction* bisher) {
    return ::sigaction(signal, neu, bisher);
  };
  a.pthread_sigmask = ::pthread_sigmask;
  a.raise = ::raise;
  // The set is passed as void* so that the signature needs no cpu_set_t, which Linux has and other
  // systems may not.
  a.sched_getaffinity = [](pid_t prozess, size_t groesse, void* menge) {
#if KRAGEN_LINUX
    return ::sched_getaffinity(prozess, groesse, static_cast<cpu_set_t*>(menge));
#else
    (void)prozess, (void)groesse, (void)menge;
    return Fehlt();
#endif
  };
  a.sysconf = ::sysconf;
  a.madvise = ::madvise;
  a.starteThread = [](std::function<void()> arbeit) { return std::thread(std::move(arbeit)); };
  // Null on failure, which HolePuffer hands on; the memory must go back through gibSpeicher.
  a.holeSpeicher = [](std::size_t bytes) { return std::malloc(bytes); };
  a.gibSpeicher = [](void* speicher) { std::free(speicher); };
  // Does nothing but is not empty, so Erreiche can call it unchecked.
  a.erreiche = [](Pruefpunkt) {};
  return a;
}

}  // namespace

const Systemaufrufe& EigeneSystemaufrufe() {
  // Built at the first call, so it is ready even for static initialisers in other files.
  static const Systemaufrufe eigene = Eigene();
  return eigene;
}

Systemaufrufe& System() {
  // Copied once; later changes through the reference reach every caller. No lock guards them, so
  // an entry must not be replaced while another thread may be calling it.
  static Systemaufrufe aufrufe = EigeneSystemaufrufe();
  return aufrufe;
}

// The moments of a run (pruefpunkt.h) are the table's too.
void Erreiche(Pruefpunkt punkt) { System().erreiche(punkt); }
