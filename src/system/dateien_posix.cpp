#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if KRAGEN_LINUX
#include <linux/fs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "system/dateien.h"
#include "system/dateien_plattform.h"
#include "system/systemaufrufe_posix.h"

namespace {

// A folder opened only to name files in it: Linux needs no permission to
// read it for that (O_PATH); plain POSIX does.
#if KRAGEN_LINUX
constexpr int kOrdnerart = O_PATH;
#else
constexpr int kOrdnerart = O_RDONLY;
#endif

// The folder a file of this path lies in, open for the calls that take
// names relative to it: the temporary file's name then never makes a path
// too long.
int OeffneOrdner(const std::string& pfad) {
  const std::filesystem::path ordner = std::filesystem::path(pfad).parent_path();
  return System().open(ordner.empty() ? "." : ordner.c_str(), kOrdnerart | O_DIRECTORY | O_CLOEXEC, 0);
}

int Zahl(Systemgriff griff) { return static_cast<int>(griff.wert); }

std::string ProcPfad(Systemgriff griff) { return "/proc/self/fd/" + std::to_string(griff.wert); }

Dateikennung Kennung(const struct stat& st) {
  Dateikennung kennung;
  kennung.geraet = static_cast<std::uint64_t>(st.st_dev);
  kennung.knoten = static_cast<std::uint64_t>(st.st_ino);
  kennung.groesse = static_cast<std::uint64_t>(st.st_size);
  kennung.geaendert = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  kennung.statusGeaendert = std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return kennung;
}

// A file without a name in the folder, open for reading and writing, and in
// griff a second descriptor of it, through which /proc names it at the end
// without any privilege; -1 with errno where there is none.
int UnbenannteIm(int ordner, Systemgriff& griff) {
  errno = EOPNOTSUPP;
#if KRAGEN_LINUX
  const int fd = System().openat(ordner, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  griff.wert = System().fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (griff && System().access(ProcPfad(griff).c_str(), F_OK) == 0) return fd;
  const int fehler = errno;
  if (griff) System().close(Zahl(griff));
  griff = {};
  System().close(fd);
  errno = fehler;
#else
  (void)ordner, (void)griff;
#endif
  return -1;
}

// The same folder reached through the same mount: a file made through one
// folder descriptor can be linked through the other. A folder mounted a
// second time over itself has the same device and inode, but linkat
// refuses to cross the mounts; where the mount cannot be told, no.
bool GleicherOrdner(int a, int b) {
#if KRAGEN_LINUX
  struct statx sa, sb;
  constexpr unsigned kFelder = STATX_INO | STATX_MNT_ID;
  // A mount id of 0 is none: an emulator may pass the call on without it.
  if (System().statx(a, "", AT_EMPTY_PATH, kFelder, &sa) != 0 || System().statx(b, "", AT_EMPTY_PATH, kFelder, &sb) != 0 ||
      !(sa.stx_mask & STATX_MNT_ID) || !(sb.stx_mask & STATX_MNT_ID) || sa.stx_mnt_id == 0)
    return false;
  return sa.stx_dev_major == sb.stx_dev_major && sa.stx_dev_minor == sb.stx_dev_minor && sa.stx_ino == sb.stx_ino &&
         sa.stx_mnt_id == sb.stx_mnt_id;
#else
  (void)a, (void)b;
  return false;
#endif
}

// newfd made a copy of fd, kept from a program started later.
bool LenkeUm(int fd, int newfd) {
  int ergebnis;
  do {
    ergebnis = System().dup2(fd, newfd);
  } while (ergebnis < 0 && errno == EINTR);
  return ergebnis >= 0 && System().fcntl(newfd, F_SETFD, FD_CLOEXEC) == 0;
}

// A folder whose files can be created but not renamed or removed: an
// append-only one, or a sticky one (/tmp) in which the target belongs to
// someone else. A temporary file there could neither take the target's
// place nor be removed again.
bool NimmtKeinenErsatz(int ordner, const std::string& ordnername, const std::string& ziel) {
#if KRAGEN_LINUX
  const int lesbar = System().open(ordnername.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (lesbar >= 0) {
    int merkmale = 0;
    const bool nurAnhaengen = System().ioctl(lesbar, FS_IOC_GETFLAGS, &merkmale) == 0 && (merkmale & FS_APPEND_FL);
    System().close(lesbar);
    if (nurAnhaengen) return true;
  }
#else
  (void)ordnername;
#endif
  struct stat o, z;
  const uid_t ich = System().geteuid();
  return ich != 0 && System().fstat(ordner, &o) == 0 && (o.st_mode & S_ISVTX) && o.st_uid != ich &&
         System().stat(ziel.c_str(), &z) == 0 && z.st_uid != ich;
}

// The folder of a name longer than the system takes at once, opened folder
// by folder as the writer reaches a long name through its folder, and the
// name's last part in it; -1 with errno where a folder cannot be opened.
int OrdnerFolgeweise(const std::string& name, std::string& letzter) {
  int ordner = System().open(name.starts_with('/') ? "/" : ".", kOrdnerart | O_DIRECTORY | O_CLOEXEC, 0);
  std::string teil = ".";  // "/" and "." themselves
  for (std::size_t anfang = name.find_first_not_of('/'); ordner >= 0 && anfang != std::string::npos;) {
    const std::size_t ende = std::min(name.find('/', anfang), name.size());
    teil.assign(name, anfang, ende - anfang);
    anfang = name.find_first_not_of('/', ende);
    if (anfang == std::string::npos) break;
    const int weiter = System().openat(ordner, teil.c_str(), kOrdnerart | O_DIRECTORY | O_CLOEXEC, 0);
    System().close(ordner);
    ordner = weiter;
  }
  letzter.swap(teil);
  return ordner;
}

}  // namespace

std::FILE* OeffneStrom(const std::string& name, const char* modus) {
  std::FILE* datei = System().fopen(name.c_str(), modus);
  // A name longer than the system takes at once is read through its folders.
  if (datei || errno != ENAMETOOLONG || modus[0] != 'r') return datei;
  std::string letzter;
  const int ordner = OrdnerFolgeweise(name, letzter);
  if (ordner < 0) return nullptr;
  const int fd = System().openat(ordner, letzter.c_str(), O_RDONLY | O_CLOEXEC, 0);
  const int fehler = errno;
  System().close(ordner);
  datei = fd >= 0 ? System().fdopen(fd, modus) : nullptr;
  if (!datei) {
    if (fd >= 0) System().close(fd);
    errno = fd >= 0 ? errno : fehler;
  }
  return datei;
}

// The streams have no buffer of their own (OffeneDatei sets none): reads,
// writes and seeks go to their descriptors through the system table.
int SchreibeInDatei(std::FILE* datei, const char* daten, std::size_t n) {
  const int fd = fileno(datei);
  while (n > 0) {
    const ssize_t geschrieben = System().write(fd, daten, n);
    if (geschrieben < 0 && errno == EINTR) continue;
    if (geschrieben <= 0) return geschrieben < 0 ? errno : EIO;
    daten += geschrieben;
    n -= static_cast<std::size_t>(geschrieben);
  }
  return 0;
}

int LiesAusDatei(std::FILE* datei, char* ziel, std::size_t n, std::size_t& gelesen) {
  gelesen = 0;
  for (;;) {
    const ssize_t stueck = System().read(fileno(datei), ziel, n);
    if (stueck < 0 && errno == EINTR) continue;
    if (stueck < 0) return errno;
    gelesen = static_cast<std::size_t>(stueck);
    return 0;
  }
}

int SchliesseDatei(std::FILE* datei) { return System().fclose(datei) != 0 ? (errno ? errno : EIO) : 0; }

std::FILE* AlsDatei(Systemgriff griff) {
  std::FILE* datei = System().fdopen(Zahl(griff), "wb");
  if (!datei) {
    const int fehler = errno;
    System().close(Zahl(griff));
    errno = fehler;
  }
  return datei;
}

std::FILE* OeffneVorhandeneZumSchreiben(const std::string& name) {
  const int fd = System().open(name.c_str(), O_WRONLY | O_CLOEXEC, 0);
  return fd >= 0 ? AlsDatei({fd}) : nullptr;
}

bool IstGewoehnlich(std::FILE* datei) {
  struct stat st;
  return System().fstat(fileno(datei), &st) == 0 && S_ISREG(st.st_mode);
}

bool LeereDatei(std::FILE* datei) {
  struct stat st;
  const int fd = fileno(datei);
  if (System().fstat(fd, &st) != 0) return false;
  return !S_ISREG(st.st_mode) || System().ftruncate(fd, 0) == 0;
}

namespace {

// vorlaeufig begun for ziel, with its folder open; -1 where that fails.
int BeginneVorlaeufig(const std::string& ziel, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  vorlaeufig.ziel = ziel;
  const int ordner = OeffneOrdner(ziel);
  if (ordner >= 0) vorlaeufig.ordner.wert = ordner;
  return ordner;
}

// fd as a stream; without one, vorlaeufig is dropped and errno kept.
std::FILE* DateiOderVerworfen(int fd, Vorlaeufig& vorlaeufig) {
  std::FILE* datei = fd >= 0 ? AlsDatei({fd}) : nullptr;
  if (!datei) {
    const int fehler = errno;
    Verwirf(vorlaeufig);
    errno = fehler;
  }
  return datei;
}

}  // namespace

std::FILE* ErzeugeVorlaeufig(const std::string& ziel, Vorlaeufig& vorlaeufig) {
  const int ordner = BeginneVorlaeufig(ziel, vorlaeufig);
  if (ordner < 0) return nullptr;
  // A target's name the folder cannot hold shows now, not at the rename.
  const long namensgrenze = System().fpathconf(ordner, _PC_NAME_MAX);
  const std::filesystem::path pfad(ziel);
  const std::string ordnername = pfad.has_parent_path() ? pfad.parent_path().string() : ".";
  const std::string basis = pfad.filename().string();
  int fehler = 0;
  if (namensgrenze > 0 && basis.size() > static_cast<std::size_t>(namensgrenze)) fehler = ENAMETOOLONG;
  // Such a folder still takes a new name for a file without one, in one
  // step at the end; a file that is there it takes no replacement for.
  struct stat st;
  const bool neu = System().fstatat(ordner, basis.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
  const bool ohneErsatz = !fehler && NimmtKeinenErsatz(ordner, ordnername, ziel);
  if (ohneErsatz && !neu) fehler = EPERM;
  if (fehler) {
    Verwirf(vorlaeufig);
    errno = fehler;
    return nullptr;
  }
  int fd = UnbenannteIm(ordner, vorlaeufig.griff);
  for (int versuch = 0; fd < 0 && !ohneErsatz && versuch < 100; ++versuch) {
    std::string name = VorlaeufigerName();
    fd = System().openat(ordner, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) vorlaeufig.name = std::move(name);
    else if (errno != EEXIST) break;
  }
  if (fd < 0 && ohneErsatz) errno = EPERM;
  return DateiOderVerworfen(fd, vorlaeufig);
}

std::FILE* ErzeugeUnbenannte(const std::string& ziel, Vorlaeufig& vorlaeufig) {
  const int ordner = BeginneVorlaeufig(ziel, vorlaeufig);
  if (ordner < 0) return nullptr;
  const int fd = UnbenannteIm(ordner, vorlaeufig.griff);
  const int fehler = errno;
  // Only the file that takes it over is ever named: one descriptor fewer.
  if (vorlaeufig.griff) System().close(Zahl(vorlaeufig.griff));
  vorlaeufig.griff = {};
  errno = fehler;
  return DateiOderVerworfen(fd, vorlaeufig);
}

bool UebernimmUnbenannte(std::FILE* nachDatei, Vorlaeufig& nach, std::FILE* vonDatei, const Vorlaeufig& von) {
  struct stat rechte;
  if (!nach.name.empty() || !von.name.empty() || !nach.griff || !nach.ordner || !von.ordner ||
      !GleicherOrdner(Zahl(nach.ordner), Zahl(von.ordner)) || System().fstat(fileno(nachDatei), &rechte) != 0)
    return false;
  const int vonFd = fileno(vonDatei), nachFd = fileno(nachDatei);
  // The owner first, as UebernimmRechte: a change of owner drops the set-id bits.
  if (System().fchown(vonFd, rechte.st_uid, rechte.st_gid) != 0) {
    // Not ours to give: the file keeps its creator as owner, as nach's did.
  }
  if (System().fchmod(vonFd, rechte.st_mode & 07777) != 0) return false;
  // Both descriptors of nach's file lead to von's; the first back to nach's
  // own file when the second cannot.
  if (!LenkeUm(vonFd, nachFd)) return false;
  if (!LenkeUm(vonFd, Zahl(nach.griff))) {
    LenkeUm(Zahl(nach.griff), nachFd);
    return false;
  }
  return true;
}

int LiesAnStelle(std::FILE* datei, std::int64_t stelle, char* ziel, std::size_t n, std::size_t* gelesen) {
  if (gelesen) *gelesen = 0;
  while (n > 0) {
    const ssize_t stueck = System().pread(fileno(datei), ziel, n, static_cast<off_t>(stelle));
    if (stueck < 0 && errno == EINTR) continue;
    if (stueck < 0) return errno;
    if (stueck == 0) return gelesen ? 0 : EIO;
    ziel += stueck;
    stelle += stueck;
    n -= static_cast<std::size_t>(stueck);
    if (gelesen) *gelesen += static_cast<std::size_t>(stueck);
  }
  return 0;
}

int SchreibeAnStelle(std::FILE* datei, std::int64_t stelle, const char* daten, std::size_t n) {
  while (n > 0) {
    const ssize_t geschrieben = System().pwrite(fileno(datei), daten, n, static_cast<off_t>(stelle));
    if (geschrieben < 0 && errno == EINTR) continue;
    if (geschrieben <= 0) return geschrieben < 0 ? errno : EIO;
    daten += geschrieben;
    stelle += geschrieben;
    n -= static_cast<std::size_t>(geschrieben);
  }
  return 0;
}

namespace {

// A fresh hidden name in the folder for a file that `gib` names there;
// false with errno.
template <typename Gib>
bool GibVerstecktenNamen(std::string& name, Gib gib) {
  for (int versuch = 0; versuch < 100; ++versuch) {
    name = VorlaeufigerName();
    if (gib(name.c_str())) return true;
    if (errno != EEXIST) break;
  }
  name.clear();
  return false;
}

// The file under the target's name keeps a hidden name of its own (alt):
// a further link, where the file system takes one, so that the target's
// name never stands empty; else moved there. kKeiner where there is no
// such file; false with errno.
enum class Voriger { kKeiner, kVerlinkt, kVerschoben };
bool BehalteVorigen(int ordner, const std::string& basis, std::string& alt, Voriger& voriger,
                    const char*& operation) {
  struct stat st;
  voriger = Voriger::kKeiner;
  if (System().fstatat(ordner, basis.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  operation = "link";
  if (GibVerstecktenNamen(alt, [&](const char* name) { return System().linkat(ordner, basis.c_str(), ordner, name, 0) == 0; })) {
    voriger = Voriger::kVerlinkt;
    return true;
  }
  if (errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP && errno != ENOSYS) return false;
  operation = "rename";
  const bool verschoben = GibVerstecktenNamen(alt, [&](const char* name) {
    if (System().faccessat(ordner, name, F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
      errno = EEXIST;
      return false;
    }
    return System().renameat(ordner, basis.c_str(), ordner, name) == 0;
  });
  if (verschoben) voriger = Voriger::kVerschoben;
  return verschoben;
}

}  // namespace

bool SetzeAnDieStelle(Vorlaeufig& vorlaeufig, const char*& operation) {
  const int ordner = Zahl(vorlaeufig.ordner);
  const std::string basis = std::filesystem::path(vorlaeufig.ziel).filename().string();
  Voriger voriger;
  if (!BehalteVorigen(ordner, basis, vorlaeufig.alt, voriger, operation)) return false;
  const auto gibAuf = [&] {
    const int fehler = errno;
    if (voriger == Voriger::kVerlinkt) System().unlinkat(ordner, vorlaeufig.alt.c_str(), 0);
    if (voriger == Voriger::kVerschoben) System().renameat(ordner, vorlaeufig.alt.c_str(), ordner, basis.c_str());
    vorlaeufig.alt.clear();
    errno = fehler;
    return false;
  };
  const std::string quelle = vorlaeufig.name.empty() ? ProcPfad(vorlaeufig.griff) : std::string();
  operation = "link";
  // A new name is given to a file without one in one step, which leaves
  // nothing behind whenever the process ends.
  if (vorlaeufig.name.empty() && voriger != Voriger::kVerlinkt) {
    if (System().linkat(AT_FDCWD, quelle.c_str(), ordner, basis.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return gibAuf();
  }
  if (vorlaeufig.name.empty() && !GibVerstecktenNamen(vorlaeufig.name, [&](const char* name) {
        return System().linkat(AT_FDCWD, quelle.c_str(), ordner, name, AT_SYMLINK_FOLLOW) == 0;
      }))
    return gibAuf();
  operation = "rename";
  if (System().renameat(ordner, vorlaeufig.name.c_str(), ordner, basis.c_str()) != 0) return gibAuf();
  vorlaeufig.name.clear();
  return true;
}

bool NimmZurueck(Vorlaeufig& vorlaeufig) {
  const int ordner = Zahl(vorlaeufig.ordner);
  const std::string basis = std::filesystem::path(vorlaeufig.ziel).filename().string();
  const bool zurueck = vorlaeufig.alt.empty() ? System().unlinkat(ordner, basis.c_str(), 0) == 0
                                              : System().renameat(ordner, vorlaeufig.alt.c_str(), ordner, basis.c_str()) == 0;
  if (zurueck) vorlaeufig.alt.clear();
  return zurueck;
}

void VerwirfVorigen(Vorlaeufig& vorlaeufig) {
  if (!vorlaeufig.alt.empty()) System().unlinkat(Zahl(vorlaeufig.ordner), vorlaeufig.alt.c_str(), 0);
  vorlaeufig.alt.clear();
}

void Verwirf(Vorlaeufig& vorlaeufig) {
  if (vorlaeufig.ordner && !vorlaeufig.name.empty()) System().unlinkat(Zahl(vorlaeufig.ordner), vorlaeufig.name.c_str(), 0);
  if (vorlaeufig.griff) System().close(Zahl(vorlaeufig.griff));
  if (vorlaeufig.ordner) System().close(Zahl(vorlaeufig.ordner));
  vorlaeufig = {};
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

Dateiart ArtDerDatei(const std::string& name, bool linksFolgen) {
  struct stat st;
  if ((linksFolgen ? System().stat(name.c_str(), &st) : System().lstat(name.c_str(), &st)) != 0) return Dateiart::Fehlt;
  return S_ISREG(st.st_mode) && st.st_nlink == 1 ? Dateiart::Einfach : Dateiart::Anders;
}

bool Beschreibbar(const std::string& name) {
  const int fd = System().open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return false;
  System().close(fd);
  return true;
}

void UebernimmRechte(std::FILE* datei, const std::string& vorbild) {
  struct stat st;
  if (System().stat(vorbild.c_str(), &st) != 0) return;
  // The owner first (only root may give a file away; otherwise it stays
  // ours), since a change of owner drops the set-id bits.
  if (System().fchown(fileno(datei), st.st_uid, st.st_gid) != 0) {
    // Not ours to give: the file keeps its creator as owner.
  }
  System().fchmod(fileno(datei), st.st_mode & 07777);
}

std::string DateiDesStroms(const std::string& name) { return name; }

bool Springe(std::FILE* datei, std::int64_t position) {
  return System().lseek(fileno(datei), static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool ReserviereRaum(std::FILE* datei, std::uint64_t bytes) {
  struct stat st;
  if (System().fstat(fileno(datei), &st) != 0) return true;
  // Room set aside beyond the end does not count against the file-size
  // limit; the write past it would fail halfway.
  struct rlimit grenze;
  if (S_ISREG(st.st_mode) && System().getrlimit(RLIMIT_FSIZE, &grenze) == 0 && grenze.rlim_cur != RLIM_INFINITY &&
      static_cast<std::uint64_t>(st.st_size) + bytes > static_cast<std::uint64_t>(grenze.rlim_cur)) {
    errno = EFBIG;
    return false;
  }
#if KRAGEN_LINUX
  if (System().fallocate(fileno(datei), FALLOC_FL_KEEP_SIZE, st.st_size, static_cast<off_t>(bytes)) == 0) return true;
  return errno != ENOSPC && errno != EDQUOT && errno != EFBIG;
#else
  return true;
#endif
}

bool BelegeRaum(std::FILE* datei, std::uint64_t bytes) {
#if KRAGEN_LINUX
  return System().fallocate(fileno(datei), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0;
#else
  (void)datei, (void)bytes;
  return false;
#endif
}

bool KuerzeDatei(std::FILE* datei, std::uint64_t laenge) {
  return System().ftruncate(fileno(datei), static_cast<off_t>(laenge)) == 0;
}

bool GibUebrigenRaumFrei(std::FILE* datei) {
  // Cut to its own size, which lets go of the room beyond.
  struct stat st;
  return System().fstat(fileno(datei), &st) == 0 && System().ftruncate(fileno(datei), st.st_size) == 0;
}

void GibZwischenspeicherFrei(const std::string& name, const Dateikennung& ausser) {
#ifdef POSIX_FADV_DONTNEED
  // Looked at before it is opened: opening a device may have effects of its own.
  struct stat vorher, st;
  if (name.find('\0') != std::string::npos || System().stat(name.c_str(), &vorher) != 0 || !S_ISREG(vorher.st_mode)) return;
  const int fd = System().open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return;
  if (System().fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !Kennung(st).dieselbeDatei(ausser))
    System().posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  System().close(fd);
#else
  (void)name, (void)ausser;
#endif
}

void StarteRueckschreiben(std::FILE* datei, std::int64_t von, std::int64_t bis) {
#if KRAGEN_LINUX
  System().sync_file_range(fileno(datei), von, bis - von, SYNC_FILE_RANGE_WRITE);
#else
  (void)datei, (void)von, (void)bis;
#endif
}

std::string Nichtdateiart(const std::string& name) {
  struct stat st;
  if (name.find('\0') != std::string::npos || System().stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode) ||
      S_ISBLK(st.st_mode))
    return "";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO or pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  const int fd = System().open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  const bool terminal = fd >= 0 && System().isatty(fd);
  if (fd >= 0) System().close(fd);
  return terminal ? "a terminal" : "a device";
}

bool KennungDerDatei(std::FILE* datei, Dateikennung& kennung) {
  struct stat st;
  if (System().fstat(fileno(datei), &st) != 0) return false;
  kennung = Kennung(st);
  return true;
}

namespace {

int StatFolgeweise(const std::string& name, struct stat& st) {
  std::string letzter;
  const int ordner = OrdnerFolgeweise(name, letzter);
  if (ordner < 0) return -1;
  const int ergebnis = System().fstatat(ordner, letzter.c_str(), &st, 0);
  const int fehler = errno;
  System().close(ordner);
  errno = fehler;
  return ergebnis;
}

}  // namespace

bool KennungDesNamens(const std::string& name, Dateikennung& kennung) {
  struct stat st;
  if (System().stat(name.c_str(), &st) != 0 && (errno != ENAMETOOLONG || StatFolgeweise(name, st) != 0)) return false;
  kennung = Kennung(st);
  return true;
}
