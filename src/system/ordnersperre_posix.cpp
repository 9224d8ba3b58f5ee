#include "system/ordnersperre.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/dateien_plattform.h"
#include "system/systemaufrufe_posix.h"

std::FILE* OeffneGesperrt(const std::string& name, bool& belegt, bool& erzeugt) {
  belegt = erzeugt = false;
  if (name.find('\0') != std::string::npos) {
    errno = EINVAL;
    return nullptr;
  }
  // An existing log without asking to create it, which a sticky folder may
  // refuse for another user's file (fs.protected_regular).
  int fd = System().open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC, 0);
  if (fd < 0 && errno == ENOENT) {
    // Created only where nothing stands, at the end of the links, so that
    // erzeugt never claims a file that appeared meanwhile.
    const std::string ziel = Linkziel(name);
    fd = ziel.empty() ? -1 : System().open(ziel.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    erzeugt = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = System().open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC, 0);
    if (fd < 0 && ziel.empty()) errno = ENOENT;
  }
  if (fd < 0) return nullptr;
  struct stat st;
  const bool geraet = System().fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
  // A shell that sent standard output or error into the log (">log 2>&1")
  // writes there from the start: at the end instead, after the log's lines.
  for (int kanal : {1, 2}) {
    struct stat k;
    if (!geraet && System().fstat(kanal, &k) == 0 && k.st_dev == st.st_dev && k.st_ino == st.st_ino) {
      const int flags = System().fcntl(kanal, F_GETFL, 0);
      if (flags >= 0) System().fcntl(kanal, F_SETFL, flags | O_APPEND);
    }
  }
  if (!geraet && System().flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int fehler = errno;
    belegt = fehler == EWOULDBLOCK;
    System().close(fd);
    errno = fehler;
    return nullptr;
  }
  return AlsDatei({fd});
}

bool Ordnersperre::sperre(const std::string& ordner) {
  const int fd = System().open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return true;
  if (System().flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int fehler = errno;
    System().close(fd);
    errno = fehler;
    return fehler != EWOULDBLOCK;
  }
  griff_.wert = fd;
  return true;
}

Ordnersperre::~Ordnersperre() {
  if (griff_) System().close(static_cast<int>(griff_.wert));
}
