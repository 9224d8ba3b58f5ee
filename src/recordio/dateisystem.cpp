/*
 * Opens a file under a lock, replaces a file by way of a temporary one, and tells files apart,
 * with one half for Windows and one for POSIX. To replace a file, ErzeugeVorlaeufig creates a
 * temporary file in the target's folder and notes it in a Vorlaeufig, the caller fills it through
 * the returned stream, and SetzeAnDieStelle moves it over the target. Verwirf ends that sequence
 * after success as well as failure, since it also releases what the Vorlaeufig still holds.
 * Reasons for failure travel in errno, which the Windows half translates from GetLastError.
 */
#include "recordio/dateisystem.h"
#include "recordio/dateisystem_test_helper.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#ifndef _WIN32_WINNT
// Has to be set before windows.h, which declares GetFinalPathNameByHandleW only from the Vista
// level up.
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

// Short, so that it fits wherever the target's name fits; hidden; random,
// so that two runs never meet.
std::string KurzerName() {
  // Seeded once per process and shared by later calls without a lock, so calls must not overlap.
  static std::mt19937_64 zufall{std::random_device{}()};
  constexpr char kZeichen[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".kragen-";
  // The -1 leaves out the array's closing NUL, so the index runs from 0 to 35. A clash remains
  // possible, hence the exclusive creation and the retries in the callers.
  for (int n = 0; n < 8; ++n) name += kZeichen[zufall() % (sizeof kZeichen - 1)];
  return name;
}

#ifdef _WIN32

std::wstring Breit(const std::string& name) {
  // The first call only measures, the second fills. The length is passed explicitly, so no closing
  // NUL is counted; an empty name measures 0 and gives an empty string.
  const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring breit(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), breit.data(), n);
  return breit;
}

// errno for the last Windows error, close enough for the diagnostic's text.
int WindowsFehler() {
  // Must run before another Windows call can overwrite the last error, so callers use it ahead of
  // CloseHandle.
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

// Takes over griff in every case: the stream closes it later, and a failure closes it here, so the
// caller must not.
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
  // Sharing only reading is the lock: while this handle is open, another open for writing fails
  // with a sharing violation, yet readers get in.
  HANDLE griff = CreateFileW(Breit(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (griff == INVALID_HANDLE_VALUE) {
    belegt = GetLastError() == ERROR_SHARING_VIOLATION;
    errno = WindowsFehler();
    return nullptr;
  }
  // A fresh handle stands at position 0, so this empties the file, whose old content OPEN_ALWAYS
  // had kept.
  if (!SetEndOfFile(griff)) {
    errno = WindowsFehler();
    CloseHandle(griff);
    return nullptr;
  }
  return AlsDatei(griff);
}

namespace {

// A path the wide calls take whatever its length: beyond MAX_PATH only in
// the form that lifts the limit.
std::wstring LangerPfad(const std::string& name) {
  const std::wstring breit = Breit(name);
  if (breit.rfind(L"\\\\?\\", 0) == 0) return breit;
  // With no buffer the result counts the closing NUL, with one it does not; the resize below
  // therefore drops the spare character.
  DWORD n = GetFullPathNameW(breit.c_str(), 0, nullptr, nullptr);
  if (n == 0) return breit;
  std::wstring voll(n, L'\0');
  n = GetFullPathNameW(breit.c_str(), n, voll.data(), nullptr);
  voll.resize(n);
  // MAX_PATH is 260 with the NUL, so up to 258 characters pass as given. The prefix turns off path
  // normalisation, which is why the full path is formed first.
  if (voll.size() < MAX_PATH - 1) return breit;
  // A share needs its own form: \\server\share\x becomes \\?\UNC\server\share\x.
  if (voll.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + voll.substr(2);
  return L"\\\\?\\" + voll;
}

std::string PfadImOrdner(const std::string& ziel, const std::string& name) {
  return (std::filesystem::path(ziel).parent_path() / name).string();
}

}  // namespace

// Windows has no files without a name.
void ErlaubeUnbenannteDateien(bool) {}

std::FILE* ErzeugeVorlaeufig(const std::string& ziel, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  vorlaeufig.ziel = ziel;
  for (int versuch = 0; versuch < 100; ++versuch) {
    const std::string name = KurzerName();
    // FILE_SHARE_DELETE lets the file be renamed or deleted by name while its stream is open.
    // CREATE_NEW refuses an existing name, which leads to another try.
    HANDLE h = CreateFileW(LangerPfad(PfadImOrdner(ziel, name)).c_str(), GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      vorlaeufig.name = name;
      // The same handle the stream owns, not a second one, so Verwirf does not close it here.
      vorlaeufig.griff = reinterpret_cast<std::intptr_t>(h);
      std::FILE* datei = AlsDatei(h);
      if (!datei) {
        const int fehler = errno;
        Verwirf(vorlaeufig);
        errno = fehler;
      }
      return datei;
    }
    errno = WindowsFehler();
    if (errno != EEXIST) break;
  }
  return nullptr;
}

bool SetzeAnDieStelle(Vorlaeufig& vorlaeufig) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  // On failure the name stays noted, so Verwirf can still delete the file.
  if (!MoveFileExW(LangerPfad(PfadImOrdner(vorlaeufig.ziel, vorlaeufig.name)).c_str(),
                   LangerPfad(vorlaeufig.ziel).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    errno = WindowsFehler();
    return false;
  }
  vorlaeufig.name.clear();
  return true;
}

void Verwirf(Vorlaeufig& vorlaeufig) {
  if (!vorlaeufig.name.empty())
    DeleteFileW(LangerPfad(PfadImOrdner(vorlaeufig.ziel, vorlaeufig.name)).c_str());
  vorlaeufig = {};
}

std::string Linkziel(const std::string& name) {
  // Access 0 asks for metadata only, and FILE_FLAG_BACKUP_SEMANTICS lets folders open too. A name
  // that cannot be opened, such as a link to nothing, comes back unchanged.
  HANDLE griff = CreateFileW(Breit(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (griff == INVALID_HANDLE_VALUE) return name;
  wchar_t pfad[32768];
  const DWORD n = GetFinalPathNameByHandleW(griff, pfad, 32768, FILE_NAME_NORMALIZED);
  CloseHandle(griff);
  // A result of at least the buffer size is the size needed, not a length, and pfad then holds no
  // usable path.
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
  // A second hard link makes the file Anders: replacing one name would leave the other with the
  // old content.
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
  // The duplicate shares its file position with datei, so a seek or read through one moves the
  // other. Closing it leaves datei open.
  const int fd = _dup(_fileno(datei));
  if (fd < 0) return nullptr;
  std::FILE* zweiter = _fdopen(fd, "rb");
  if (!zweiter) _close(fd);
  else std::setvbuf(zweiter, nullptr, _IONBF, 0);
  return zweiter;
}

void StarteRueckschreiben(std::FILE*, std::int64_t, std::int64_t) {}

namespace {

bool Kennung(HANDLE griff, Dateikennung& kennung) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(griff, &info)) {
    errno = WindowsFehler();
    return false;
  }
  // For example, hoch 1 and tief 2 give 4294967298.
  const auto zusammen = [](DWORD hoch, DWORD tief) { return std::uint64_t{hoch} << 32 | tief; };
  kennung = {};
  kennung.geraet = info.dwVolumeSerialNumber;
  kennung.knoten = zusammen(info.nFileIndexHigh, info.nFileIndexLow);
  kennung.groesse = zusammen(info.nFileSizeHigh, info.nFileSizeLow);
  // 100-nanosecond steps; only equality counts.
  kennung.geaendert = static_cast<std::int64_t>(
      zusammen(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  return true;
}

}  // namespace

bool KennungDerDatei(std::FILE* datei, Dateikennung& kennung) {
  // The handle still belongs to the stream and must not be closed. Bytes waiting in the stream's
  // buffer are not yet in the size.
  const auto griff = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(datei)));
  return griff != INVALID_HANDLE_VALUE && Kennung(griff, kennung);
}

bool KennungDesNamens(const std::string& name, Dateikennung& kennung) {
  HANDLE griff = CreateFileW(Breit(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (griff == INVALID_HANDLE_VALUE) {
    errno = WindowsFehler();
    return false;
  }
  const bool da = Kennung(griff, kennung);
  CloseHandle(griff);
  return da;
}

#else

std::FILE* OeffneGesperrt(const std::string& name, bool& belegt) {
  belegt = false;
  // No O_TRUNC: the file is emptied only once the lock is held, so a run that finds it taken
  // leaves the other's content alone.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  // A lock dies with its process, so a killed run never blocks the next one.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
    // close may change errno, so it is saved first.
    const int fehler = errno;
    belegt = fehler == EWOULDBLOCK;
    close(fd);
    errno = fehler;
    return nullptr;
  }
  return AlsDatei(fd);
}

namespace {

// The folder a file of this path lies in, open for the calls that take
// names relative to it: the temporary file's name then never makes a path
// too long.
int OeffneOrdner(const std::string& pfad) {
  const std::filesystem::path ordner = std::filesystem::path(pfad).parent_path();
#ifdef O_PATH
  // O_PATH serves as a base for the relative calls without needing read permission on the folder.
  constexpr int kArt = O_PATH;
#else
  constexpr int kArt = O_RDONLY;
#endif
  return open(ordner.empty() ? "." : ordner.c_str(), kArt | O_DIRECTORY | O_CLOEXEC);
}

std::string ProcPfad(std::intptr_t fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool gUnbenannt = true;

}  // namespace

void ErlaubeUnbenannteDateien(bool ja) { gUnbenannt = ja; }

std::FILE* ErzeugeVorlaeufig(const std::string& ziel, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  vorlaeufig.ziel = ziel;
  const int ordner = OeffneOrdner(ziel);
  if (ordner < 0) return nullptr;
  vorlaeufig.ordner = ordner;
  int fd = -1;
#ifdef O_TMPFILE
  // Named only at the end through /proc, so that it needs no privilege.
  if (gUnbenannt) {
    // A file without a name vanishes when its last descriptor closes. Where the file system
    // refuses it, fd stays negative and the loop below creates a named one.
    fd = openat(ordner, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // This second descriptor keeps the nameless file alive after the stream is closed, until
      // SetzeAnDieStelle gives it a name. Without a reachable /proc it could not be named later,
      // so it is given up at once.
      vorlaeufig.griff = fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (vorlaeufig.griff < 0 || access(ProcPfad(vorlaeufig.griff).c_str(), F_OK) != 0) {
        if (vorlaeufig.griff >= 0) close(static_cast<int>(vorlaeufig.griff));
        vorlaeufig.griff = -1;
        close(fd);
        fd = -1;
      }
    }
  }
#endif
  for (int versuch = 0; fd < 0 && versuch < 100; ++versuch) {
    std::string name = KurzerName();
    fd = openat(ordner, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Noted only after O_EXCL succeeded, so Verwirf cannot delete a file that was there before.
    if (fd >= 0) vorlaeufig.name = std::move(name);
    else if (errno != EEXIST) break;
  }
  std::FILE* datei = fd >= 0 ? AlsDatei(fd) : nullptr;
  if (!datei) {
    const int fehler = errno;
    Verwirf(vorlaeufig);
    errno = fehler;
  }
  return datei;
}

bool SetzeAnDieStelle(Vorlaeufig& vorlaeufig) {
  const int ordner = static_cast<int>(vorlaeufig.ordner);
  // linkat cannot replace an existing name, so a nameless file first gets a random one and is then
  // renamed. AT_SYMLINK_FOLLOW makes the link lead to the file itself, not to the /proc entry.
  for (int versuch = 0; vorlaeufig.name.empty() && versuch < 100; ++versuch) {
    std::string name = KurzerName();
    if (linkat(AT_FDCWD, ProcPfad(vorlaeufig.griff).c_str(), ordner, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      vorlaeufig.name = std::move(name);
    else if (errno != EEXIST) return false;
  }
  const std::string basis = std::filesystem::path(vorlaeufig.ziel).filename().string();
  // The rename swaps the target in one step: whoever opens it gets the old file or the new one
  // whole.
  if (renameat(ordner, vorlaeufig.name.c_str(), ordner, basis.c_str()) != 0) return false;
  // Keeps Verwirf from unlinking that name; griff and ordner stay open until it runs.
  vorlaeufig.name.clear();
  return true;
}

// The unlink goes first because it needs the folder's descriptor. Descriptor 0 is valid, so only
// negative numbers mean none.
void Verwirf(Vorlaeufig& vorlaeufig) {
  if (vorlaeufig.ordner >= 0 && !vorlaeufig.name.empty())
    unlinkat(static_cast<int>(vorlaeufig.ordner), vorlaeufig.name.c_str(), 0);
  if (vorlaeufig.griff >= 0) close(static_cast<int>(vorlaeufig.griff));
  if (vorlaeufig.ordner >= 0) close(static_cast<int>(vorlaeufig.ordner));
  vorlaeufig = {};
}

std::string Linkziel(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path pfad = name;
  std::error_code fehler;
  // The bound ends circular links, which give an empty string. A link to a missing file still
  // yields that file's path.
  for (int schritt = 0; schritt < 40; ++schritt) {
    if (!fs::is_symlink(fs::symlink_status(pfad, fehler))) return pfad.has_filename() ? pfad.string() : "";
    const fs::path text = fs::read_symlink(pfad, fehler);
    if (fehler) return "";
    // A relative link counts from its own folder: out/a holding ../b becomes out/../b.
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
  // O_NONBLOCK makes a FIFO without a reader fail at once instead of waiting. The content is not
  // touched.
  const int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void UebernimmRechte(std::FILE* datei, const std::string& vorbild) {
  struct stat st;
  // Unlike the mode given at creation, fchmod ignores the umask. The mask drops the file type:
  // 0100640 becomes 0640.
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
  // Starts the writing without waiting for it, so it gives no durability. bis is exclusive, and an
  // empty range would mean up to the end of the file, since a length of 0 stands for that.
  sync_file_range(fileno(datei), von, bis - von, SYNC_FILE_RANGE_WRITE);
#else
  (void)datei, (void)von, (void)bis;
#endif
}

namespace {

Dateikennung Kennung(const struct stat& st) {
  Dateikennung kennung;
  kennung.geraet = static_cast<std::uint64_t>(st.st_dev);
  kennung.knoten = static_cast<std::uint64_t>(st.st_ino);
  kennung.groesse = static_cast<std::uint64_t>(st.st_size);
  // Whole nanoseconds: 2 s and 5 ns give 2000000005.
  kennung.geaendert = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  // The status time also moves when rights change, and no call sets it freely, so it shows a
  // change even if the modification time was put back.
  kennung.statusGeaendert = std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return kennung;
}

}  // namespace

bool KennungDerDatei(std::FILE* datei, Dateikennung& kennung) {
  struct stat st;
  if (fstat(fileno(datei), &st) != 0) return false;
  kennung = Kennung(st);
  return true;
}

bool KennungDesNamens(const std::string& name, Dateikennung& kennung) {
  struct stat st;
  // stat follows links, so a link and its target get the same Kennung; on failure kennung keeps
  // its old value.
  if (stat(name.c_str(), &st) != 0) return false;
  kennung = Kennung(st);
  return true;
}

#endif
