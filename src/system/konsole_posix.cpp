#include "system/konsole.h"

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
    if (fcntl(kanal, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free descriptor: this one, as the lower ones are open.
      const int neu = open(kanal == 1 ? "/dev/full" : "/dev/null", kanal == 0 ? O_RDONLY : O_WRONLY);
      if (neu >= 0 && neu != kanal) close(neu);
    }
}

bool IstTerminal(std::FILE* kanal) { return isatty(fileno(kanal)) == 1; }

int Terminalbreite(std::FILE* kanal) {
  struct winsize fenster = {};
  return ioctl(fileno(kanal), TIOCGWINSZ, &fenster) == 0 ? fenster.ws_col : 0;
}

bool ImVordergrund(std::FILE* kanal) { return tcgetpgrp(fileno(kanal)) == getpgrp(); }
