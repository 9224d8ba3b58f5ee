/*
 * Does the file work behind dateien.h with Win32 calls: opening, reading, writing, replacing,
 * probing and identifying files, with failures mostly turned into errno values. Output for a
 * target goes first to a new hidden name in the same folder; SetzeAnDieStelle then moves it over
 * the target and keeps the former file under a second hidden name. After that, either NimmZurueck
 * brings the former file back or VerwirfVorigen deletes it, while Verwirf drops a file that never
 * got that far. The Vorlaeufig record carries these names between the calls, and an empty name or
 * alt means there is nothing to clean up.
 */
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "system/dateien.h"
#include "system/dateien_plattform.h"
#include "system/windows_hilfen.h"

// Asks for the length first, then converts into a string of that size. An empty or unconvertible
// name gives an empty result. The length is passed explicitly, so a NUL inside the name does not
// end the conversion.
std::wstring Breit(const std::string& name) {
  const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring breit(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), breit.data(), n);
  return breit;
}

// errno for the last Windows error, close enough for the diagnostic's text.
int WindowsFehler() {
  // Must run straight after the failing call, since a later Win32 call may overwrite the last
  // error. EEXIST has to stay distinct: the search for a free name in ErzeugeVorlaeufig goes on
  // only for that value.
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

std::FILE* OeffneStrom(const std::string& name, const char* modus) { return std::fopen(name.c_str(), modus); }

// The C library's calls fail on 2 GiB and more at once, and a record may be
// longer than that: in pieces, each failure with the errno of its own call.
int SchreibeInDatei(std::FILE* datei, const char* daten, std::size_t n) {
  constexpr std::size_t kStueck = std::size_t{1} << 30;
  // A record of 2.5 GiB goes out as 1, 1 and 0.5 GiB. A short count from fwrite is a failure, not
  // a reason to try again.
  for (std::size_t uebergeben = 0; uebergeben < n;) {
    const std::size_t stueck = std::min(n - uebergeben, kStueck);
    errno = 0;
    const std::size_t geschrieben = std::fwrite(daten + uebergeben, 1, stueck, datei);
    uebergeben += geschrieben;
    if (geschrieben != stueck) return errno ? errno : EIO;
  }
  return 0;
}

int LiesAusDatei(std::FILE* datei, char* ziel, std::size_t n, std::size_t& gelesen) {
  // Cleared so that an old errno is not taken for this call's. One call delivers at most 1 GiB, so
  // a caller wanting more has to call again. An error is reported only when no byte arrived; 0
  // with gelesen at 0 is the end of the file.
  errno = 0;
  gelesen = std::fread(ziel, 1, std::min<std::size_t>(n, std::size_t{1} << 30), datei);
  return gelesen == 0 && std::ferror(datei) ? (errno ? errno : EIO) : 0;
}

int SchliesseDatei(std::FILE* datei) { return std::fclose(datei) != 0 ? (errno ? errno : EIO) : 0; }

// Takes over the handle in every case: after success it belongs to the stream and goes with
// fclose, after a failure it is already closed. Callers must not close it themselves.
std::FILE* AlsDatei(Systemgriff systemgriff) {
  const auto griff = reinterpret_cast<HANDLE>(systemgriff.wert);
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(griff), _O_BINARY | _O_WRONLY);
  if (fd < 0) {
    CloseHandle(griff);
    errno = EIO;
    return nullptr;
  }
  std::FILE* datei = _fdopen(fd, "wb");
  // The descriptor owns the handle by now, so _close releases both; CloseHandle as well would
  // close it twice.
  if (!datei) _close(fd);
  return datei;
}

namespace {

// A path the wide calls take whatever its length: beyond MAX_PATH only in
// the form that lifts the limit.
std::wstring LangerPfad(const std::string& name) {
  const std::wstring breit = Breit(name);
  // Already in the long form, for instance from Linkziel, and passed on as it is.
  if (breit.rfind(L"\\\\?\\", 0) == 0) return breit;
  // Called with no buffer, it returns the length including the final NUL; the second call returns
  // it without, and the resize drops the spare character. The full path is needed because the
  // prefixed form takes neither relative parts nor forward slashes.
  DWORD n = GetFullPathNameW(breit.c_str(), 0, nullptr, nullptr);
  if (n == 0) return breit;
  std::wstring voll(n, L'\0');
  n = GetFullPathNameW(breit.c_str(), n, voll.data(), nullptr);
  voll.resize(n);
  if (voll.size() < MAX_PATH - 1) return breit;
  // A network path \\server\share\x becomes \\?\UNC\server\share\x, its two leading backslashes
  // cut off; a drive path C:\x becomes \\?\C:\x.
  if (voll.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + voll.substr(2);
  return L"\\\\?\\" + voll;
}

// Hidden names lie beside the target, so the later moves stay within one folder. A target without
// a folder part gives the bare name, in the current folder.
std::string PfadImOrdner(const std::string& ziel, const std::string& name) {
  return (std::filesystem::path(ziel).parent_path() / name).string();
}

}  // namespace

std::FILE* ErzeugeVorlaeufig(const std::string& ziel, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  vorlaeufig.ziel = ziel;
  // A target's name the folder cannot hold shows now, not at the rename.
  if (Breit(std::filesystem::path(ziel).filename().string()).size() > 255) {
    // The limit counts wide characters, not bytes of the narrow name. Nothing has been created
    // yet, so there is nothing to remove.
    errno = ENAMETOOLONG;
    return nullptr;
  }
  for (int versuch = 0; versuch < 100; ++versuch) {
    const std::string name = VorlaeufigerName();
    // CREATE_NEW fails on an existing name instead of opening it, so a foreign file is never
    // overwritten. Sharing DELETE lets the file be renamed or deleted by name while the stream is
    // still open.
    HANDLE h = CreateFileW(LangerPfad(PfadImOrdner(ziel, name)).c_str(), GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      vorlaeufig.name = name;
      vorlaeufig.griff.wert = reinterpret_cast<std::intptr_t>(h);
      std::FILE* datei = AlsDatei(vorlaeufig.griff);
      if (!datei) {
        // AlsDatei has closed the handle already; Verwirf only has to delete the file by its name,
        // and errno is kept across that.
        const int fehler = errno;
        Verwirf(vorlaeufig);
        errno = fehler;
      }
      return datei;
    }
    errno = WindowsFehler();
    // Only a name already taken is worth another try; a missing folder or denied access would fail
    // the same way each time.
    if (errno != EEXIST) break;
  }
  return nullptr;
}

// Temporary files here always have a name until they are put in place, so
// none is written ahead.
std::FILE* ErzeugeUnbenannte(const std::string& ziel, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  vorlaeufig.ziel = ziel;
  errno = EOPNOTSUPP;
  return nullptr;
}

// ErzeugeUnbenannte makes no file here, so there is none to take over.
bool UebernimmUnbenannte(std::FILE*, Vorlaeufig&, std::FILE*, const Vorlaeufig&) { return false; }

namespace {

// n bytes at stelle through the file's handle, by ReadFile or WriteFile;
// with bis, the end of the file is no error and the bytes moved go there.
template <typename Zeiger, typename Schritt>
int AnStelle(std::FILE* datei, std::int64_t stelle, Zeiger bytes, std::size_t n, Schritt schritt,
             std::size_t* bis = nullptr) {
  // Borrowed from the stream, which goes on owning it. These calls go past any buffer of the
  // stream.
  const auto griff = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(datei)));
  if (bis) *bis = 0;
  if (griff == INVALID_HANDLE_VALUE) return EBADF;
  while (n > 0) {
    // The offset travels in two halves: 5 GiB is 0x140000000, so OffsetHigh is 1 and Offset
    // 0x40000000. On a handle opened for synchronous use the call also moves the file pointer, so
    // sequential access afterwards needs Springe first.
    OVERLAPPED ort = {};
    ort.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(stelle));
    ort.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(stelle) >> 32);
    const auto stueck = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
    DWORD bewegt = 0;
    if (!schritt(griff, bytes, stueck, &bewegt, &ort)) {
      // A read that starts at or beyond the end fails with this error rather than returning 0
      // bytes.
      if (bis && GetLastError() == ERROR_HANDLE_EOF) return 0;
      return WindowsFehler();
    }
    // No progress without an error must end the loop, or it would repeat forever.
    if (bewegt == 0) return bis ? 0 : EIO;
    bytes += bewegt;
    stelle += bewegt;
    n -= bewegt;
    if (bis) *bis += bewegt;
  }
  return 0;
}

}  // namespace

int LiesAnStelle(std::FILE* datei, std::int64_t stelle, char* ziel, std::size_t n, std::size_t* gelesen) {
  // With gelesen null, a file that ends before n bytes is EIO; with it, the short count is
  // reported as success.
  return AnStelle(datei, stelle, ziel, n, ReadFile, gelesen);
}

int SchreibeAnStelle(std::FILE* datei, std::int64_t stelle, const char* daten, std::size_t n) {
  return AnStelle(datei, stelle, daten, n, WriteFile);
}

bool SetzeAnDieStelle(Vorlaeufig& vorlaeufig, const char*& operation) {
  const std::wstring ziel = LangerPfad(vorlaeufig.ziel);
  // The file under the target's name keeps a hidden name of its own: a
  // further link where the volume takes one, so that the target's name
  // never stands empty, else moved there.
  bool verschoben = false;
  // Without a file under the target's name, alt stays empty, which later tells NimmZurueck to
  // delete rather than move back.
  if (GetFileAttributesW(ziel.c_str()) != INVALID_FILE_ATTRIBUTES) {
    for (int versuch = 0; versuch < 100 && vorlaeufig.alt.empty(); ++versuch) {
      const std::string name = VorlaeufigerName();
      const std::wstring alt = LangerPfad(PfadImOrdner(vorlaeufig.ziel, name));
      if (CreateHardLinkW(alt.c_str(), ziel.c_str(), nullptr)) {
        vorlaeufig.alt = name;
      } else if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) {
        // Without a replace flag the move fails if the hidden name is taken, so it cannot destroy
        // another file.
        if (!MoveFileExW(ziel.c_str(), alt.c_str(), 0)) {
          operation = "rename";
          errno = WindowsFehler();
          return false;
        }
        vorlaeufig.alt = name;
        // The target's name is now empty, so undoing means moving the file back; after a link it
        // is enough to delete the extra name.
        verschoben = true;
      }
    }
  }
  if (!MoveFileExW(LangerPfad(PfadImOrdner(vorlaeufig.ziel, vorlaeufig.name)).c_str(), ziel.c_str(),
                   MOVEFILE_REPLACE_EXISTING)) {
    operation = "rename";
    // Read before the undo below, whose own calls would replace the last error.
    errno = WindowsFehler();
    if (!vorlaeufig.alt.empty()) {
      const std::wstring alt = LangerPfad(PfadImOrdner(vorlaeufig.ziel, vorlaeufig.alt));
      if (verschoben) MoveFileExW(alt.c_str(), ziel.c_str(), 0);
      else DeleteFileW(alt.c_str());
      vorlaeufig.alt.clear();
    }
    return false;
  }
  // The file no longer has its hidden name, so a later Verwirf deletes nothing. alt stays set
  // until NimmZurueck or VerwirfVorigen settles it.
  vorlaeufig.name.clear();
  return true;
}

// Only for use after a successful SetzeAnDieStelle and before VerwirfVorigen: with alt empty it
// deletes whatever stands under the target's name. After a failure alt is kept, so the former file
// can still be found.
bool NimmZurueck(Vorlaeufig& vorlaeufig) {
  const std::wstring ziel = LangerPfad(vorlaeufig.ziel);
  const bool zurueck =
      vorlaeufig.alt.empty()
          ? DeleteFileW(ziel.c_str()) != 0
          : MoveFileExW(LangerPfad(PfadImOrdner(vorlaeufig.ziel, vorlaeufig.alt)).c_str(), ziel.c_str(),
                        MOVEFILE_REPLACE_EXISTING) != 0;
  if (!zurueck) errno = WindowsFehler();
  else vorlaeufig.alt.clear();
  return zurueck;
}

void VerwirfVorigen(Vorlaeufig& vorlaeufig) {
  if (!vorlaeufig.alt.empty()) DeleteFileW(LangerPfad(PfadImOrdner(vorlaeufig.ziel, vorlaeufig.alt)).c_str());
  vorlaeufig.alt.clear();
}

// Does not close griff, which belongs to the stream since AlsDatei. alt is forgotten without being
// deleted, so the former file must be settled first.
void Verwirf(Vorlaeufig& vorlaeufig) {
  if (!vorlaeufig.name.empty())
    DeleteFileW(LangerPfad(PfadImOrdner(vorlaeufig.ziel, vorlaeufig.name)).c_str());
  vorlaeufig = {};
}

std::string Linkziel(const std::string& name) {
  // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so the system follows the links itself; access 0
  // asks for neither reading nor writing. Where the final path cannot be had, the name comes back
  // unchanged.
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

namespace {

// A reserved device name, wherever it stands: CON, PRN, AUX, NUL, COM0-9
// and LPT0-9 (also with the superscript digits), and the console names
// CONIN$ and CONOUT$, in any case, with or without an extension, trailing
// dots and blanks. Such a name reaches the device, in every folder.
bool IstGeraetename(const std::string& name) {
  const std::wstring pfad = Breit(name);
  // The colon divides too, so that C:NUL is recognised. For C:\x\com1 .log the stem is "com1 ",
  // then "com1" without the blank, then COM1, whose fourth character is a digit: a device.
  const std::size_t teiler = pfad.find_last_of(L"\\/:");
  std::wstring stamm = pfad.substr(teiler == std::wstring::npos ? 0 : teiler + 1);
  stamm = stamm.substr(0, stamm.find(L'.'));
  while (!stamm.empty() && stamm.back() == L' ') stamm.pop_back();
  for (wchar_t& c : stamm)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  for (const wchar_t* geraet : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
    if (stamm == geraet) return true;
  const bool nummeriert = stamm.size() == 4 && (stamm.starts_with(L"COM") || stamm.starts_with(L"LPT"));
  // The NUL stands for "not numbered" and matches none of the digits below.
  const wchar_t ziffer = nummeriert ? stamm[3] : L'\0';
  return (ziffer >= L'0' && ziffer <= L'9') || ziffer == L'\u00B9' || ziffer == L'\u00B2' || ziffer == L'\u00B3';
}

}  // namespace

std::FILE* OeffneVorhandeneZumSchreiben(const std::string& name) {
  // Neither creates nor empties the file; cutting it is left to LeereDatei. Without
  // FILE_SHARE_DELETE, others cannot rename or delete it while it is open.
  HANDLE griff = CreateFileW(Breit(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (griff == INVALID_HANDLE_VALUE) {
    errno = WindowsFehler();
    return nullptr;
  }
  return AlsDatei({reinterpret_cast<std::intptr_t>(griff)});
}

bool IstGewoehnlich(std::FILE* datei) {
  return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(datei)))) == FILE_TYPE_DISK;
}

bool LeereDatei(std::FILE* datei) {
  if (!IstGewoehnlich(datei)) return true;
  const auto griff = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(datei)));
  // Cuts at the current position, so the file ends up empty only while the handle still stands at
  // its start, as after opening.
  if (SetEndOfFile(griff)) return true;
  errno = WindowsFehler();
  return false;
}

Dateiart ArtDerDatei(const std::string& name, bool linksFolgen) {
  // Decided by the name alone, before an open could reach the device.
  if (IstGeraetename(name)) return Dateiart::Anders;
  // Without linksFolgen the link itself is opened, and its reparse attribute makes it Anders.
  const DWORD art = FILE_FLAG_BACKUP_SEMANTICS | (linksFolgen ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE griff = CreateFileW(Breit(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, art, nullptr);
  // Any failed open counts as Fehlt, denied access included.
  if (griff == INVALID_HANDLE_VALUE) return Dateiart::Fehlt;
  BY_HANDLE_FILE_INFORMATION info;
  // The order matters: info is filled only once GetFileInformationByHandle has succeeded. A file
  // with a second hard link is Anders.
  const bool einfach = GetFileType(griff) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(griff, &info) &&
                       !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
                       info.nNumberOfLinks == 1;
  CloseHandle(griff);
  return einfach ? Dateiart::Einfach : Dateiart::Anders;
}

std::string Nichtdateiart(const std::string& name) {
  // c_str() would end at the NUL and ask about a different, shorter name.
  if (name.find('\0') != std::string::npos) return "";
  if (IstGeraetename(name)) return "a device";
  HANDLE griff = CreateFileW(Breit(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (griff == INVALID_HANDLE_VALUE) return "";
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD art = GetFileType(griff);
  const bool gelesen = GetFileInformationByHandle(griff, &info) != 0;
  CloseHandle(griff);
  if (art == FILE_TYPE_PIPE) return "a FIFO or pipe";
  if (art == FILE_TYPE_CHAR) return "a device";
  if (gelesen && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return "a folder";
  // An empty answer means an ordinary file; a disk file whose information cannot be read is also
  // called a device.
  return art == FILE_TYPE_DISK && gelesen ? "" : "a device";
}

bool Beschreibbar(const std::string& name) {
  // OPEN_EXISTING leaves no new file behind, and sharing everything keeps the probe from shutting
  // out others. A folder fails here, since it is opened without FILE_FLAG_BACKUP_SEMANTICS.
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

std::string DateiDesStroms(const std::string& name) {
  const std::size_t ordner = name.find_last_of("\\/");
  // The search starts behind the drive's colon: in C:f:s it begins at 2, finds the colon at 3 and
  // leaves C:f.
  const std::size_t anfang = ordner == std::string::npos ? (name.size() > 1 && name[1] == ':' ? 2 : 0)
                                                         : ordner + 1;
  const std::size_t strom = name.find(':', anfang);
  return strom == std::string::npos ? name : name.substr(0, strom);
}

bool Springe(std::FILE* datei, std::int64_t position) { return _fseeki64(datei, position, SEEK_SET) == 0; }

void StarteRueckschreiben(std::FILE*, std::int64_t, std::int64_t) {}

// NTFS lets go of room beyond the end when the file is closed; none is
// taken ahead here.
bool BelegeRaum(std::FILE*, std::uint64_t) { return false; }
bool GibUebrigenRaumFrei(std::FILE*) { return true; }

bool KuerzeDatei(std::FILE* datei, std::uint64_t laenge) {
  // The error comes back as the return value. A laenge beyond the end lengthens the file instead.
  const errno_t fehler = _chsize_s(_fileno(datei), static_cast<__int64>(laenge));
  if (fehler != 0) errno = fehler;
  return fehler == 0;
}

void GibZwischenspeicherFrei(const std::string&, const Dateikennung&) {}

bool ReserviereRaum(std::FILE* datei, std::uint64_t bytes) {
  const auto griff = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(datei)));
  LARGE_INTEGER groesse;
  if (griff == INVALID_HANDLE_VALUE || !GetFileSizeEx(griff, &groesse)) return true;
  FILE_ALLOCATION_INFO platz;
  // The allocation counts from the start of the file, so the present size is added: 10 MiB there
  // and 5 MiB to come ask for 15 MiB. An allocation below the size would cut the file.
  platz.AllocationSize.QuadPart = groesse.QuadPart + static_cast<LONGLONG>(bytes);
  if (SetFileInformationByHandle(griff, FileAllocationInfo, &platz, sizeof platz)) return true;
  const DWORD fehler = GetLastError();
  // Only a full disk is a reason to stop; where room cannot be set aside for another reason, the
  // writes themselves will show whether it fits.
  if (fehler != ERROR_DISK_FULL && fehler != ERROR_HANDLE_DISK_FULL) return true;
  errno = ENOSPC;
  return false;
}

namespace {

bool Kennung(HANDLE griff, Dateikennung& kennung) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(griff, &info)) {
    errno = WindowsFehler();
    return false;
  }
  // Widened before the shift, as a DWORD has no room for it: high 1 and low 2 give 4294967298.
  const auto zusammen = [](DWORD hoch, DWORD tief) { return std::uint64_t{hoch} << 32 | tief; };
  // Resets the fields not set below, such as statusGeaendert, so no old value takes part in a
  // comparison.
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
  const auto griff = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(datei)));
  return griff != INVALID_HANDLE_VALUE && Kennung(griff, kennung);
}

bool KennungDesNamens(const std::string& name, Dateikennung& kennung) {
  // Follows links, so a link yields the identity of the file it leads to, as KennungDerDatei does
  // for a stream opened through it.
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
