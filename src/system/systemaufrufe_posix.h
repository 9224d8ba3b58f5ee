// The one seam between the tool and a POSIX system: every call the POSIX
// build makes into the system (files, descriptors, the terminal, signals,
// processors, memory advice), the C library's streams over descriptors,
// the start of a thread, the pipeline's buffers and the moments of a run
// at which tests act go through this table, as SQLite's system calls go
// through its own. The platform files call System().write(...) and keep no
// state of any test's; a test replaces entries (a write that fails after n
// bytes, a short read, ENOSPC, EIO or EINTR at a chosen call, a thread that
// cannot start, a moment reached) and puts the table back when it is done.
// Code outside src/system reaches these calls only through the headers of
// its concerns (dateien.h, rechner.h, grossspeicher.h, pruefpunkt.h, ...).
// The Windows build calls the Win32 functions directly: no test runs in a
// Windows process, so nothing would replace them there.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <thread>

#include "system/pruefpunkt.h"

struct statx;

struct Systemaufrufe {
  // Files and descriptors, with the signatures of the POSIX calls (open,
  // openat and fcntl with their optional argument always given).
  int (*open)(const char* pfad, int flags, mode_t rechte);
  int (*openat)(int ordner, const char* pfad, int flags, mode_t rechte);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* ziel, size_t n);
  ssize_t (*pread)(int fd, void* ziel, size_t n, off_t stelle);
  ssize_t (*write)(int fd, const void* daten, size_t n);
  ssize_t (*pwrite)(int fd, const void* daten, size_t n, off_t stelle);
  off_t (*lseek)(int fd, off_t stelle, int woher);
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* pfad, struct stat* st);
  int (*lstat)(const char* pfad, struct stat* st);
  int (*fstatat)(int ordner, const char* pfad, struct stat* st, int flags);
  int (*statx)(int ordner, const char* pfad, int flags, unsigned maske, struct statx* st);
  int (*faccessat)(int ordner, const char* pfad, int art, int flags);
  int (*access)(const char* pfad, int art);
  long (*fpathconf)(int fd, int name);
  int (*linkat)(int vonOrdner, const char* von, int nachOrdner, const char* nach, int flags);
  int (*renameat)(int vonOrdner, const char* von, int nachOrdner, const char* nach);
  int (*unlinkat)(int ordner, const char* pfad, int flags);
  int (*fallocate)(int fd, int art, off_t stelle, off_t laenge);
  int (*ftruncate)(int fd, off_t laenge);
  int (*posix_fadvise)(int fd, off_t stelle, off_t laenge, int rat);
  int (*sync_file_range)(int fd, off_t stelle, off_t laenge, unsigned flags);
  int (*flock)(int fd, int art);
  int (*fcntl)(int fd, int befehl, int wert);
  int (*dup2)(int fd, int neu);
  int (*fchmod)(int fd, mode_t rechte);
  int (*fchown)(int fd, uid_t besitzer, gid_t gruppe);
  int (*ioctl)(int fd, unsigned long anfrage, void* wert);
  int (*isatty)(int fd);
  int (*ppoll)(struct pollfd* faelle, nfds_t anzahl, const struct timespec* frist, const sigset_t* maske);
  int (*pselect)(int anzahl, fd_set* lesen, fd_set* schreiben, fd_set* ausnahmen, const struct timespec* frist,
                 const sigset_t* maske);
  // The C library's streams over descriptors.
  std::FILE* (*fopen)(const char* pfad, const char* art);
  std::FILE* (*fdopen)(int fd, const char* art);
  int (*fclose)(std::FILE* datei);
  // The process: its terminal, signals, limits, processors and memory.
  pid_t (*tcgetpgrp)(int fd);
  pid_t (*getpgrp)();
  uid_t (*geteuid)();
  int (*getrlimit)(int art, struct rlimit* grenze);
  int (*sigaction)(int signal, const struct sigaction* neu, struct sigaction* bisher);
  int (*pthread_sigmask)(int wie, const sigset_t* neu, sigset_t* bisher);
  int (*raise)(int signal);
  int (*sched_getaffinity)(pid_t prozess, size_t groesse, void* menge);
  long (*sysconf)(int name);
  int (*madvise)(void* anfang, size_t laenge, int rat);

  // Threads, the pipeline's buffers, the moments of a run. A thread that cannot be started throws std::system_error, as
  // std::thread does; a buffer that cannot be had is nullptr.
  std::thread (*starteThread)(std::function<void()> arbeit);
  void* (*holeSpeicher)(std::size_t bytes);
  void (*gibSpeicher)(void* speicher);
  void (*erreiche)(Pruefpunkt punkt);
};

// The table every call goes through: the system's own functions unless a
// test has put others in.
Systemaufrufe& System();

// The system's own functions, for a test to call through to and to put back.
const Systemaufrufe& EigeneSystemaufrufe();
