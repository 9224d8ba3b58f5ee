#include "system/konsole.h"
#include "system/systemaufrufe_posix.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

std::string FuerKonsole(std::string_view latin1) {
  std::string text;
  text.reserve(latin1.size());
  for (const char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | b >> 6);
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
}

void OeffneFehlendeStandardkanaele() {
  // Standard output on the full device: a text asked for there (--help, a
  // report) fails to be written, as it would on the closed channel, instead
  // of vanishing with success.
  for (int kanal = 0; kanal <= 2; ++kanal)
    if (System().fcntl(kanal, F_GETFD, 0) == -1 && errno == EBADF) {
      // The lowest free descriptor: this one, as the lower ones are open.
      const int neu = System().open(kanal == 1 ? "/dev/full" : "/dev/null", kanal == 0 ? O_RDONLY : O_WRONLY, 0);
      if (neu >= 0 && neu != kanal) System().close(neu);
    }
}

bool IstTerminal(std::FILE* kanal) { return System().isatty(fileno(kanal)) == 1; }

int Terminalbreite(std::FILE* kanal) {
  struct winsize fenster = {};
  return System().ioctl(fileno(kanal), TIOCGWINSZ, &fenster) == 0 ? fenster.ws_col : 0;
}

bool ImVordergrund(std::FILE* kanal) { return System().tcgetpgrp(fileno(kanal)) == System().getpgrp(); }

void LoescheZeile(int kanal, std::size_t breite) {
  struct winsize fenster = {};
  const std::size_t spalten = System().ioctl(kanal, TIOCGWINSZ, &fenster) == 0 ? fenster.ws_col : 0;
  const std::size_t zeilen = spalten > 0 && breite > spalten ? (breite + spalten - 1) / spalten : 1;
  // "\r", then "\x1b[<n>A" up to the row it began on, and "\x1b[J".
  char folge[32] = "\r";
  std::size_t n = 1;
  if (zeilen > 1) {
    char ziffern[20];
    std::size_t k = 0;
    for (std::size_t hoch = zeilen - 1; hoch > 0; hoch /= 10) ziffern[k++] = static_cast<char>('0' + hoch % 10);
    folge[n++] = '\x1b';
    folge[n++] = '[';
    while (k > 0) folge[n++] = ziffern[--k];
    folge[n++] = 'A';
  }
  folge[n++] = '\x1b';
  folge[n++] = '[';
  folge[n++] = 'J';
  for (std::size_t geschrieben = 0; geschrieben < n;) {
    const ssize_t stueck = System().write(kanal, folge + geschrieben, n - geschrieben);
    if (stueck < 0 && errno == EINTR) continue;
    if (stueck <= 0) return;
    geschrieben += static_cast<std::size_t>(stueck);
  }
}
