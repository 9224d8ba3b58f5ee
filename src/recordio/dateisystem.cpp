#include "recordio/dateisystem.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32

std::wstring Breit(const std::string& name) {
  const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring breit(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), breit.data(), n);
  return breit;
}

// errno for the last Windows error, close enough for the diagnostic's text.
int WindowsFehler() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

std::FILE* AlsDatei(HANDLE griff) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(griff), _O_BINARY | _O_WRONLY);
  if (fd < 0) {
    CloseHandle(griff);
    errno = EIO;
    return nullptr;
  }
  std::FILE* datei = _fdopen(fd, "wb");
  if (!datei) _close(fd);
  return datei;
}

#else

std::FILE* AlsDatei(int fd) {
  std::FILE* datei = fdopen(fd, "wb");
  if (!datei) {
    const int fehler = errno;
    close(fd);
    errno = fehler;
  }
  return datei;
}

#endif

}  // namespace

#ifdef _WIN32

std::FILE* OeffneGesperrt(const std::string& name, bool& belegt) {
  belegt = false;
  HANDLE griff = CreateFileW(Breit(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (griff == INVALID_HANDLE_VALUE) {
    belegt = GetLastError() == ERROR_SHARING_VIOLATION;
    errno = WindowsFehler();
    return nullptr;
  }
  if (!SetEndOfFile(griff)) {
    errno = WindowsFehler();
    CloseHandle(griff);
    return nullptr;
  }
  return AlsDatei(griff);
}

std::FILE* ErzeugeExklusiv(const std::string& pfad, void*& griff) {
  HANDLE h = CreateFileW(Breit(pfad).c_str(), GENERIC_WRITE | DELETE,
                         FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = WindowsFehler();
    return nullptr;
  }
  griff = h;
  return AlsDatei(h);
}

std::string Linkziel(const std::string& name) {
  HANDLE griff = CreateFileW(Breit(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (griff == INVALID_HANDLE_VALUE) return name;
  wchar_t pfad[32768];
  const DWORD n = GetFinalPathNameByHandleW(griff, pfad, 32768, FILE_NAME_NORMALIZED);
  CloseHandle(griff);
  if (n == 0 || n >= 32768) return name;
  const int laenge = WideCharToMultiByte(CP_ACP, 0, pfad, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string ziel(static_cast<std::size_t>(laenge > 0 ? laenge : 0), '\0');
  if (laenge > 0) WideCharToMultiByte(CP_ACP, 0, pfad, static_cast<int>(n), ziel.data(), laenge, nullptr, nullptr);
  return ziel.empty() ? name : ziel;
}

Dateiart ArtDerDatei(const std::string& name) {
  HANDLE griff = CreateFileW(Breit(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (griff == INVALID_HANDLE_VALUE) return Dateiart::Fehlt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool einfach = GetFileType(griff) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(griff, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && info.nNumberOfLinks == 1;
  CloseHandle(griff);
  return einfach ? Dateiart::Einfach : Dateiart::Anders;
}

bool Beschreibbar(const std::string& name) {
  HANDLE griff = CreateFileW(Breit(name).c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (griff == INVALID_HANDLE_VALUE) {
    errno = WindowsFehler();
    return false;
  }
  CloseHandle(griff);
  return true;
}

void UebernimmRechte(std::FILE*, const std::string&) {}

std::FILE* ZweiterZugang(std::FILE* datei) {
  const int fd = _dup(_fileno(datei));
  if (fd < 0) return nullptr;
  std::FILE* zweiter = _fdopen(fd, "rb");
  if (!zweiter) _close(fd);
  else std::setvbuf(zweiter, nullptr, _IONBF, 0);
  return zweiter;
}

void StarteRueckschreiben(std::FILE*, std::int64_t, std::int64_t) {}

bool ErsetzeDatei(const std::string& von, const std::string& nach) {
  if (MoveFileExW(Breit(von).c_str(), Breit(nach).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  errno = WindowsFehler();
  return false;
}

#else

std::FILE* OeffneGesperrt(const std::string& name, bool& belegt) {
  belegt = false;
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  // A lock dies with its process, so a killed run never blocks the next one.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
    const int fehler = errno;
    belegt = fehler == EWOULDBLOCK;
    close(fd);
    errno = fehler;
    return nullptr;
  }
  return AlsDatei(fd);
}

std::FILE* ErzeugeExklusiv(const std::string& pfad, void*& griff) {
  griff = nullptr;
  const int fd = open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd < 0 ? nullptr : AlsDatei(fd);
}

std::string Linkziel(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path pfad = name;
  std::error_code fehler;
  for (int schritt = 0; schritt < 40; ++schritt) {
    if (!fs::is_symlink(fs::symlink_status(pfad, fehler))) return pfad.has_filename() ? pfad.string() : "";
    const fs::path text = fs::read_symlink(pfad, fehler);
    if (fehler) return "";
    pfad = text.is_absolute() ? text : pfad.parent_path() / text;
  }
  return "";
}

Dateiart ArtDerDatei(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return Dateiart::Fehlt;
  return S_ISREG(st.st_mode) && st.st_nlink == 1 ? Dateiart::Einfach : Dateiart::Anders;
}

bool Beschreibbar(const std::string& name) {
  const int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void UebernimmRechte(std::FILE* datei, const std::string& vorbild) {
  struct stat st;
  if (stat(vorbild.c_str(), &st) == 0) fchmod(fileno(datei), st.st_mode & 07777);
}

std::FILE* ZweiterZugang(std::FILE* datei) {
  const int fd = fcntl(fileno(datei), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  std::FILE* zweiter = fdopen(fd, "rb");
  if (!zweiter) close(fd);
  else std::setvbuf(zweiter, nullptr, _IONBF, 0);
  return zweiter;
}

void StarteRueckschreiben(std::FILE* datei, std::int64_t von, std::int64_t bis) {
#ifdef SYNC_FILE_RANGE_WRITE
  sync_file_range(fileno(datei), von, bis - von, SYNC_FILE_RANGE_WRITE);
#else
  (void)datei, (void)von, (void)bis;
#endif
}

bool ErsetzeDatei(const std::string& von, const std::string& nach) {
  return std::rename(von.c_str(), nach.c_str()) == 0;
}

#endif
