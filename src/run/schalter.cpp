#include "run/schalter.h"

#include <string_view>

#include "records/anzeige.h"

namespace {

constexpr std::string_view kAufruf =
    "usage: Kragenglaetter [--strict] [--threads N] [--report[=text|json]] | --help | --version";
constexpr unsigned kMeisteThreads = 1024;

enum Art { kHilfe, kVersion, kStreng, kThreads, kBericht };
struct Bekannt {
  std::string_view lang, kurz;
};
constexpr Bekannt kSchalter[] = {
    {"--help", "-h"}, {"--version", "-V"}, {"--strict", ""}, {"--threads", ""}, {"--report", ""}};

// A thread count: decimal digits only, 1 to kMeisteThreads.
bool LeseThreadzahl(std::string_view text, unsigned& zahl) {
  if (text.empty() || text.size() > 4) return false;
  zahl = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    zahl = zahl * 10 + static_cast<unsigned>(c - '0');
  }
  return zahl >= 1 && zahl <= kMeisteThreads;
}

std::optional<Schalter> Abgelehnt(std::string& fehler, const std::string& grund) {
  fehler = "Kragenglaetter: " + grund + "; " + std::string(kAufruf);
  return std::nullopt;
}

}  // namespace

std::optional<Schalter> LeseSchalter(std::span<const char* const> argumente, std::string& fehler) {
  Schalter schalter;
  bool gesehen[std::size(kSchalter)] = {};
  for (std::size_t n = 0; n < argumente.size(); ++n) {
    std::string_view text = argumente[n];
    std::optional<std::string_view> wert;  // of --threads=N, --report=FORM
    for (const std::string_view mitWert : {"--threads", "--report"})
      if (text.starts_with(mitWert) && text.size() > mitWert.size() && text[mitWert.size()] == '=') {
        wert = text.substr(mitWert.size() + 1);
        text = mitWert;
      }
    std::size_t welcher = 0;
    while (welcher < std::size(kSchalter) && text != kSchalter[welcher].lang &&
           (kSchalter[welcher].kurz.empty() || text != kSchalter[welcher].kurz))
      ++welcher;
    if (welcher == std::size(kSchalter))
      return Abgelehnt(fehler, "unknown argument \"" + ZeigeText(text) + "\"");
    if (gesehen[welcher])
      return Abgelehnt(fehler, std::string(kSchalter[welcher].lang) + " given twice");
    gesehen[welcher] = true;
    if (welcher == kThreads) {
      if (!wert && n + 1 < argumente.size()) wert = argumente[++n];
      if (!wert || !LeseThreadzahl(*wert, schalter.threads))
        return Abgelehnt(fehler, "--threads needs a number of threads from 1 to " +
                                     std::to_string(kMeisteThreads));
    }
    if (welcher == kBericht) {
      if (!wert || *wert == "text") schalter.bericht = Schalter::Bericht::Text;
      else if (*wert == "json") schalter.bericht = Schalter::Bericht::Json;
      else return Abgelehnt(fehler, "--report takes no form but text or json");
    }
  }
  schalter.streng = gesehen[kStreng];
  if (gesehen[kHilfe]) schalter.aufgabe = Schalter::Aufgabe::Hilfe;
  else if (gesehen[kVersion]) schalter.aufgabe = Schalter::Aufgabe::Version;
  return schalter;
}

std::string Versionszeile() { return "Kragenglaetter " KRAGEN_VERSION; }

std::string Hilfetext() {
  return R"(Usage: Kragenglaetter [--strict] [--threads N] [--report[=text|json]]
       Kragenglaetter --help | --version

Smooths the height field of an ORVANT-PC topography file in a collar of K
grid rows and columns along its four lateral boundaries, damping waves of two
grid intervals along each boundary, and writes a smoothed copy of the file in
which only the first 36 columns of every grid record change.

Run it in a working folder that holds the control file Kragenglaetter.inp:
  record 1  name of the topography file to read
  record 2  name of the topography file to write (blank: asked for on the
            console)
  record 3  collar width K in grid rows, at least 10 and less than half of
            each grid size, rounded down
  record 4  number of smoothing passes P, at least 10
Relative names are taken from the working folder. The output takes the place
of a file of its name only once it is complete; it is written in place
instead when an existing output is no regular file (a device, a FIFO) or has
further hard links, or when its folder takes no new file at all although the
output itself can be written (no permission, append-only, or sticky with
another user's output).

The run log Kragenglaetter.log (ISO 8859-1, CR LF) is written in the working
folder; its last line tells how the run ended: the line ending in
"erfolgreich geschrieben!" or a line beginning with FEHLER.

Options:
  -h, --help     show this help and exit
  -V, --version  show the name and version and exit
      --strict   exit with status 1 when the run ends with a FEHLER line, and
                 show that line on standard error
      --threads N
                 read and write the grid records on at most N threads (1 to
                 1024), and on no more than the processors the tool may
                 use: those its CPU affinity allows, within the CPU quota
                 of its cgroup where one is set (cpu.max, or
                 cpu.cfs_quota_us / cpu.cfs_period_us), rounded up. By
                 default on as many as those, or on one for small grids.
                 The log and the output are the same bytes whatever N is.
      --report, --report=text, --report=json
                 after a run that succeeded, print on standard output what
                 the smoothing did, as a table or as one JSON object: for
                 each band of the collar (south: rows 1 to K next to the
                 first grid row; north: the last K rows; west and east: the
                 first and last K columns between them, so a corner square
                 counts with south or north) the largest change |Hmod - H|
                 and its point (x and y index of the output file), the mean
                 change, and the two-grid-interval wave along the band's
                 rows (south, north) or columns (west, east) before and
                 after: the mean of |h[i-1] - 2h[i] + h[i+1]| / 4, with its
                 reduction in percent; and the interior's largest change,
                 which is 0. It keeps a copy of the collar's heights, 4
                 bytes per point. The prompt for a blank output name then
                 goes to standard error.

When standard error is a terminal and a run lasts more than a second, one
line there shows how far it has come; it is gone when the run ends.

Exit status:
  0   the run ended as the last line of the log says (without --strict, a
      FEHLER line as well)
  1   with --strict: the run ended with a FEHLER line
  2   an unknown, repeated or malformed argument; nothing was done
  4   warning: a character that cannot stand in a number, or quoted text
      where a number is expected
  8   error: a number out of range; a malformed repeat count; a grid record
      that does not stand for its point (its own five values within columns
      1-36, numbered in order); a grid or value the record layout cannot
      hold (more than 998 stored rows or 9998 stored columns; a smoothed
      height, YDX or YDY that would not fit its columns)
  12  serious error: an input that ends early, a failing file operation, an
      input that changed during the run, or another run active in the
      working folder; also a report, help or version text that cannot be
      written to standard output
  16  unrecoverable error: the grid does not fit in memory
Statuses 4 to 16 come with a diagnostic on standard error. It shows at most
about 160 characters of a record or value from the input, "..." where cut,
and control bytes as \xNN.
)";
}
