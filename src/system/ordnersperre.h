// One run at a time in a working folder: the run log is the lock. POSIX
// and Windows alike (ordnersperre_posix.cpp, ordnersperre_windows.cpp).
#pragma once

#include <cstdio>
#include <string>

// Opens name for writing, created when absent (erzeugt tells so), and takes
// an exclusive lock on it (an advisory lock on POSIX, a share mode that
// denies writing on Windows); its contents stay as they are. The lock ends
// with the file, and with its process, so a killed run never blocks the
// next one. A device (/dev/null, a terminal) takes no lock: every folder
// shares it, and a lock there would keep out runs in other folders. nullptr
// with errno on failure; belegt tells that another process holds the lock.
// LeereDatei (dateien.h) empties it.
std::FILE* OeffneGesperrt(const std::string& name, bool& belegt, bool& erzeugt);
