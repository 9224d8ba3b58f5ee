// One run at a time in a working folder: the folder and the run log are
// locked. POSIX and Windows alike (ordnersperre_posix.cpp,
// ordnersperre_windows.cpp).
#pragma once

#include <cstdio>
#include <string>

#include "system/dateien.h"

// The lock of a working folder itself, held while the object lives (and
// its process), whatever happens to the names in it. Where the folder
// cannot be locked at all (no permission to read it, a file system without
// such locks), none is held: the log's lock is then the only one. On
// Windows none: the locked log cannot be removed or renamed there while
// its run lasts.
class Ordnersperre {
 public:
  Ordnersperre() = default;
  ~Ordnersperre();
  Ordnersperre(const Ordnersperre&) = delete;
  Ordnersperre& operator=(const Ordnersperre&) = delete;

  // False when another process holds the folder.
  bool sperre(const std::string& ordner);

 private:
  Systemgriff griff_;
};

// Opens name for writing at its end, created when absent (erzeugt tells
// so), and takes an exclusive lock on it (an advisory lock on POSIX, a
// share mode that denies writing on Windows); its contents stay as they
// are. Standard output and error that are the same file write at its end
// too, so that nothing written there overwrites the log's lines. The lock ends
// with the file, and with its process, so a killed run never blocks the
// next one. A device (/dev/null, a terminal) takes no lock: every folder
// shares it, and a lock there would keep out runs in other folders. nullptr
// with errno on failure; belegt tells that another process holds the lock.
// LeereDatei (dateien.h) empties it.
std::FILE* OeffneGesperrt(const std::string& name, bool& belegt, bool& erzeugt);
