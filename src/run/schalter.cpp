#include "run/schalter.h"

#include <string_view>

namespace {

constexpr std::string_view kAufruf = "usage: Kragenglaetter [--strict] | --help | --version";

struct Bekannt {
  std::string_view lang, kurz;
};
constexpr Bekannt kSchalter[] = {{"--help", "-h"}, {"--version", "-V"}, {"--strict", ""}};

}  // namespace

std::optional<Schalter> LeseSchalter(std::span<const char* const> argumente, std::string& fehler) {
  Schalter schalter;
  bool gesehen[std::size(kSchalter)] = {};
  bool hilfe = false, version = false;
  for (const char* argument : argumente) {
    const std::string_view text = argument;
    std::size_t welcher = 0;
    while (welcher < std::size(kSchalter) && text != kSchalter[welcher].lang &&
           (kSchalter[welcher].kurz.empty() || text != kSchalter[welcher].kurz))
      ++welcher;
    if (welcher == std::size(kSchalter)) {
      fehler = "Kragenglaetter: unknown argument \"" + std::string(text) + "\"; " + std::string(kAufruf);
      return std::nullopt;
    }
    if (gesehen[welcher]) {
      fehler = "Kragenglaetter: " + std::string(kSchalter[welcher].lang) + " given twice; " +
               std::string(kAufruf);
      return std::nullopt;
    }
    gesehen[welcher] = true;
    hilfe |= welcher == 0;
    version |= welcher == 1;
    schalter.streng |= welcher == 2;
  }
  if (hilfe) schalter.aufgabe = Schalter::Aufgabe::Hilfe;
  else if (version) schalter.aufgabe = Schalter::Aufgabe::Version;
  return schalter;
}

std::string Versionszeile() { return "Kragenglaetter " KRAGEN_VERSION; }

std::string Hilfetext() {
  return R"(Usage: Kragenglaetter [--strict]
       Kragenglaetter --help | --version

Smooths the height field of an ORVANT-PC topography file in a collar of K
grid rows and columns along its four lateral boundaries, damping waves of two
grid intervals along each boundary, and writes a smoothed copy of the file in
which only the first 36 columns of every grid record change.

Run it in a working folder that holds the control file Kragenglaetter.inp:
  record 1  name of the topography file to read
  record 2  name of the topography file to write (blank: asked for on the console)
  record 3  collar width K in grid rows, at least 10 and less than half of
            each grid size
  record 4  number of smoothing passes P, at least 10
Relative names are taken from the working folder. The output takes the place
of a file of its name only once it is complete. The run log
Kragenglaetter.log (ISO 8859-1, CR LF) is written in the working folder; its
last line tells how the run ended: the line ending in "erfolgreich
geschrieben!" or a line beginning with FEHLER.

Options:
  -h, --help     show this help and exit
  -V, --version  show the name and version and exit
      --strict   exit with status 1 when the run ends with a FEHLER line, and
                 show that line on standard error

Exit status:
  0   the run ended as the last line of the log says (without --strict, a
      FEHLER line as well)
  1   with --strict: the run ended with a FEHLER line
  2   an unknown or repeated argument; nothing was done
  4   warning: a character that cannot stand in a number
  8   error: a number out of range, or a grid record that does not stand for
      its point (its own five values within columns 1-36, numbered in order)
  12  serious error: an input that ends early, a failing file operation, or
      another run active in the working folder
  16  unrecoverable error: the grid does not fit in memory
Statuses 4 to 16 come with a diagnostic on standard error.
)";
}
