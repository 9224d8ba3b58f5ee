/*
 * Locks the run log by its share mode: while the handle is open, others may open the file for
 * reading but not for writing. The folder's own lock holds nothing here and reports success.
 */
#include "system/ordnersperre.h"

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>

#include <io.h>

#include <cerrno>
#include <cstdint>

#include "system/dateien_plattform.h"
#include "system/windows_hilfen.h"

std::FILE* OeffneGesperrt(const std::string& name, bool& belegt, bool& erzeugt) {
  belegt = erzeugt = false;
  if (name.find('\0') != std::string::npos) {
    errno = EINVAL;
    return nullptr;
  }
  HANDLE griff = CreateFileW(Breit(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (griff == INVALID_HANDLE_VALUE) {
    belegt = GetLastError() == ERROR_SHARING_VIOLATION;
    errno = WindowsFehler();
    return nullptr;
  }
  // OPEN_ALWAYS succeeds either way and tells an existing file only by the last error, so this is
  // read before another call can change it.
  erzeugt = GetLastError() != ERROR_ALREADY_EXISTS;
  return AlsDatei({reinterpret_cast<std::intptr_t>(griff)});
}

bool Ordnersperre::sperre(const std::string&) { return true; }
Ordnersperre::~Ordnersperre() = default;
