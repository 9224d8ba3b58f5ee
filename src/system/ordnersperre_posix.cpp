#include "system/ordnersperre.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/dateien_plattform.h"

std::FILE* OeffneGesperrt(const std::string& name, bool& belegt, bool& erzeugt) {
  belegt = erzeugt = false;
  if (name.find('\0') != std::string::npos) {
    errno = EINVAL;
    return nullptr;
  }
  // An existing log without asking to create it, which a sticky folder may
  // refuse for another user's file (fs.protected_regular).
  int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // Created only where nothing stands, at the end of the links, so that
    // erzeugt never claims a file that appeared meanwhile.
    const std::string ziel = Linkziel(name);
    fd = ziel.empty() ? -1 : open(ziel.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    erzeugt = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && ziel.empty()) errno = ENOENT;
  }
  if (fd < 0) return nullptr;
  struct stat st;
  const bool geraet = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
  // A shell that sent standard output or error into the log (">log 2>&1")
  // writes there from the start: at the end instead, after the log's lines.
  for (int kanal : {1, 2}) {
    struct stat k;
    if (!geraet && fstat(kanal, &k) == 0 && k.st_dev == st.st_dev && k.st_ino == st.st_ino) {
      const int flags = fcntl(kanal, F_GETFL);
      if (flags >= 0) fcntl(kanal, F_SETFL, flags | O_APPEND);
    }
  }
  if (!geraet && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int fehler = errno;
    belegt = fehler == EWOULDBLOCK;
    close(fd);
    errno = fehler;
    return nullptr;
  }
  return AlsDatei({fd});
}

bool Ordnersperre::sperre(const std::string& ordner) {
  const int fd = open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int fehler = errno;
    close(fd);
    errno = fehler;
    return fehler != EWOULDBLOCK;
  }
  griff_.wert = fd;
  return true;
}

Ordnersperre::~Ordnersperre() {
  if (griff_) close(static_cast<int>(griff_.wert));
}
