// Faults put into the system table (systemaufrufe_posix.h) for the time of
// one object: a device that fills up, files without a name that the system
// does not offer, reads and writes in small pieces and interrupted, threads
// and buffers the system refuses, a hook at the moments of a run. The table
// as it was is put back when the object goes. Set up before a run starts,
// each fault once at a time (objects may nest for different faults); what
// the faults count lives here, never in the tool.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "system/systemaufrufe_posix.h"

class Systemeingriff {
 public:
  Systemeingriff() : vorher_(System()) {}
  ~Systemeingriff() { System() = vorher_; }
  Systemeingriff(const Systemeingriff&) = delete;
  Systemeingriff& operator=(const Systemeingriff&) = delete;

  // A full device for the files made in `ordner` by a name relative to it
  // (the temporary outputs and the copy written ahead, not the log): each
  // takes `bytes`; the write that goes beyond writes what fits and the next
  // fails with ENOSPC, and one whose writes never went beyond fails its
  // close with EIO. A file that takes another's descriptor over takes its
  // count along.
  void vollesGeraet(const std::string& ordner, std::uint64_t bytes) {
    struct stat st;
    if (::stat(ordner.c_str(), &st) != 0) return;
    Zustand().geraet = st.st_dev;
    Zustand().knoten = st.st_ino;
    Zustand().platz = bytes;
    Zustand().voll.clear();
    System().openat = [](int ordnerFd, const char* pfad, int flags, mode_t rechte) {
      const int fd = EigeneSystemaufrufe().openat(ordnerFd, pfad, flags, rechte);
      struct stat o;
      if (fd >= 0 && (flags & (O_CREAT | O_TMPFILE)) && EigeneSystemaufrufe().fstat(ordnerFd, &o) == 0 &&
          o.st_dev == Zustand().geraet && o.st_ino == Zustand().knoten) {
        std::lock_guard sperre(Zustand().mutex);
        Zustand().voll[fd] = {0, false};
      }
      return fd;
    };
    System().write = [](int fd, const void* daten, size_t n) -> ssize_t {
      {
        std::lock_guard sperre(Zustand().mutex);
        const auto datei = Zustand().voll.find(fd);
        if (datei != Zustand().voll.end()) {
          const std::uint64_t frei = Zustand().platz - datei->second.geschrieben;
          if (frei < n) datei->second.getroffen = true;
          if (frei == 0) {
            errno = ENOSPC;
            return -1;
          }
          n = static_cast<size_t>(std::min<std::uint64_t>(n, frei));
        }
      }
      const ssize_t geschrieben = EigeneSystemaufrufe().write(fd, daten, n);
      std::lock_guard sperre(Zustand().mutex);
      const auto datei = Zustand().voll.find(fd);
      if (geschrieben > 0 && datei != Zustand().voll.end()) datei->second.geschrieben += geschrieben;
      return geschrieben;
    };
    System().dup2 = [](int fd, int neu) {
      const int ergebnis = EigeneSystemaufrufe().dup2(fd, neu);
      std::lock_guard sperre(Zustand().mutex);
      const auto von = Zustand().voll.find(fd);
      if (ergebnis >= 0 && von != Zustand().voll.end()) Zustand().voll[neu] = von->second;
      return ergebnis;
    };
    System().fclose = [](std::FILE* datei) {
      const int fd = fileno(datei);
      bool nieGetroffen = false;
      {
        std::lock_guard sperre(Zustand().mutex);
        const auto eintrag = Zustand().voll.find(fd);
        if (eintrag != Zustand().voll.end()) {
          nieGetroffen = !eintrag->second.getroffen;
          Zustand().voll.erase(eintrag);
        }
      }
      const int ergebnis = EigeneSystemaufrufe().fclose(datei);
      if (ergebnis == 0 && nieGetroffen) {
        errno = EIO;
        return EOF;
      }
      return ergebnis;
    };
  }

  // A file system without files that have no name: the temporary files
  // get hidden names of their own, and no copy is written ahead.
  void ohneUnbenannteDateien() {
    System().openat = [](int ordner, const char* pfad, int flags, mode_t rechte) {
      if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
      }
      return EigeneSystemaufrufe().openat(ordner, pfad, flags, rechte);
    };
  }

  // Every read and write (at the file's position or at an offset) takes at
  // most `bytes` at once, and every `jeder`th of them is interrupted by a
  // signal first (EINTR).
  void kleineStuecke(std::size_t bytes, int jeder) {
    Zustand().stueck = bytes;
    Zustand().unterbrechung = jeder;
    Zustand().aufrufe = 0;
    System().read = [](int fd, void* ziel, size_t n) -> ssize_t {
      if (Unterbrochen()) return -1;
      return EigeneSystemaufrufe().read(fd, ziel, std::min(n, Zustand().stueck));
    };
    System().write = [](int fd, const void* daten, size_t n) -> ssize_t {
      if (Unterbrochen()) return -1;
      return EigeneSystemaufrufe().write(fd, daten, std::min(n, Zustand().stueck));
    };
    System().pread = [](int fd, void* ziel, size_t n, off_t stelle) -> ssize_t {
      if (Unterbrochen()) return -1;
      return EigeneSystemaufrufe().pread(fd, ziel, std::min(n, Zustand().stueck), stelle);
    };
    System().pwrite = [](int fd, const void* daten, size_t n, off_t stelle) -> ssize_t {
      if (Unterbrochen()) return -1;
      return EigeneSystemaufrufe().pwrite(fd, daten, std::min(n, Zustand().stueck), stelle);
    };
  }

  // At most `threads` threads started through the table run at once; a
  // further start fails as the system fails it.
  void threadgrenze(unsigned threads) {
    Zustand().threadgrenze = threads;
    Zustand().laufend = 0;
    System().starteThread = [](std::function<void()> arbeit) {
      if (Zustand().laufend.fetch_add(1) >= Zustand().threadgrenze) {
        Zustand().laufend.fetch_sub(1);
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      try {
        return EigeneSystemaufrufe().starteThread([arbeit = std::move(arbeit)] {
          arbeit();
          Zustand().laufend.fetch_sub(1);
        });
      } catch (...) {
        Zustand().laufend.fetch_sub(1);
        throw;
      }
    };
  }

  // No buffer of the pipeline larger than `bytes`.
  void puffergrenze(std::size_t bytes) {
    Zustand().puffergrenze = bytes;
    System().holeSpeicher = [](std::size_t n) {
      return n > Zustand().puffergrenze ? nullptr : EigeneSystemaufrufe().holeSpeicher(n);
    };
  }

  // haken is called at every moment a run reaches (pruefpunkt.h).
  void beiJedemPruefpunkt(std::function<void(Pruefpunkt)> haken) {
    Zustand().haken = std::move(haken);
    System().erreiche = [](Pruefpunkt punkt) { Zustand().haken(punkt); };
  }

 private:
  struct Datei {
    std::uint64_t geschrieben = 0;
    bool getroffen = false;  // a write went beyond the room
  };
  struct Stand {
    std::mutex mutex;
    dev_t geraet = 0;
    ino_t knoten = 0;
    std::uint64_t platz = 0;
    std::map<int, Datei> voll;
    std::size_t stueck = 0;
    int unterbrechung = 0;
    std::atomic<int> aufrufe{0};
    unsigned threadgrenze = 0;
    std::atomic<unsigned> laufend{0};
    std::size_t puffergrenze = 0;
    std::function<void(Pruefpunkt)> haken;
  };
  static Stand& Zustand() {
    static Stand stand;
    return stand;
  }
  static bool Unterbrochen() {
    if (Zustand().unterbrechung <= 0 || ++Zustand().aufrufe % Zustand().unterbrechung != 0) return false;
    errno = EINTR;
    return true;
  }

  Systemaufrufe vorher_;
};
