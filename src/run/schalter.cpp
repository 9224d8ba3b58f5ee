/*
 * Turns the argument list into a Schalter value, or into a one-line refusal that ends with the
 * usage. LeseSchalter walks the arguments once: it splits off a value joined by "=", looks the
 * name up in kSchalter, refuses a repeat and then reads the value where the switch takes one. The
 * position in kSchalter links the steps, as it indexes the seen flags and is compared with the Art
 * constants. The first fault ends the walk, so help or version is granted only when the whole line
 * is well formed.
 */
#include "run/schalter.h"

#include <string_view>

#include "records/anzeige.h"

namespace {

constexpr std::string_view kAufruf =
    "usage: Kragenglaetter [--strict] [--threads N] [--report[=text|json|html]] | --help | --version";
constexpr unsigned kMeisteThreads = 1024;

// Positions in kSchalter, so both must keep the same order; a switch inserted in one alone would
// have its flag or value taken for another's.
enum Art { kHilfe, kVersion, kStreng, kThreads, kBericht };
struct Bekannt {
  std::string_view lang, kurz;
};
constexpr Bekannt kSchalter[] = {
    {"--help", "-h"}, {"--version", "-V"}, {"--strict", ""}, {"--threads", ""}, {"--report", ""}};

// A thread count: decimal digits only, 1 to kMeisteThreads.
bool LeseThreadzahl(std::string_view text, unsigned& zahl) {
  // Four digits are enough for 1024 and keep the sum below from overflowing. Leading zeros count:
  // "0008" gives 8, "00008" is refused.
  if (text.empty() || text.size() > 4) return false;
  zahl = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    zahl = zahl * 10 + static_cast<unsigned>(c - '0');
  }
  // Zero is refused because Schalter::threads uses it for "no count given".
  return zahl >= 1 && zahl <= kMeisteThreads;
}

// The only place that writes fehler, so it stays untouched when the arguments are accepted.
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
    // "--threads=8" becomes the name "--threads" and the value "8"; "--threads=" yields an empty
    // value, refused further down. "--strict=1" is not split and so ends as an unknown argument.
    for (const std::string_view mitWert : {"--threads", "--report"})
      if (text.starts_with(mitWert) && text.size() > mitWert.size() && text[mitWert.size()] == '=') {
        wert = text.substr(mitWert.size() + 1);
        text = mitWert;
      }
    std::size_t welcher = 0;
    // Without the test for an empty kurz, an empty argument would match --strict, the first entry
    // that has no short form.
    while (welcher < std::size(kSchalter) && text != kSchalter[welcher].lang &&
           (kSchalter[welcher].kurz.empty() || text != kSchalter[welcher].kurz))
      ++welcher;
    if (welcher == std::size(kSchalter))
      return Abgelehnt(fehler, "unknown argument \"" + ZeigeText(text) + "\"");
    // Both spellings share one position, so "-h --help" is a repeat too.
    if (gesehen[welcher])
      return Abgelehnt(fehler, std::string(kSchalter[welcher].lang) + " given twice");
    gesehen[welcher] = true;
    if (welcher == kThreads) {
      // Stepping n keeps the number from being read as a switch of its own. Only --threads takes
      // the next argument: in "--report json" the second word is an unknown argument.
      if (!wert && n + 1 < argumente.size()) wert = argumente[++n];
      if (!wert || !LeseThreadzahl(*wert, schalter.threads))
        return Abgelehnt(fehler, "--threads needs a number of threads from 1 to " +
                                     std::to_string(kMeisteThreads));
    }
    if (welcher == kBericht) {
      if (!wert || *wert == "text") schalter.bericht = Schalter::Bericht::Text;
      else if (*wert == "json") schalter.bericht = Schalter::Bericht::Json;
      else if (*wert == "html") schalter.bericht = Schalter::Bericht::Html;
      else return Abgelehnt(fehler, "--report takes no form but text, json or html");
    }
  }
  schalter.streng = gesehen[kStreng];
  // Help wins over version when both are given, in whatever order.
  if (gesehen[kHilfe]) schalter.aufgabe = Schalter::Aufgabe::Hilfe;
  else if (gesehen[kVersion]) schalter.aufgabe = Schalter::Aufgabe::Version;
  return schalter;
}

// KRAGEN_VERSION must be a string literal, since it is joined to the name at compile time.
std::string Versionszeile() { return "Kragenglaetter " KRAGEN_VERSION; }

// The options' descriptions are those of the manual page's OPTIONS, word
// for word (tests/end_to_end/handbuchseite_test.cpp): the page says the rest.
std::string Hilfetext() {
  // A raw string: its line breaks and indentation are printed as they stand. The limit 1024 is
  // written out here and does not follow kMeisteThreads.
  return R"(Usage: Kragenglaetter [--strict] [--threads N] [--report[=text|json|html]]
       Kragenglaetter -h | --help | -V | --version

Smooths the heights of the topography file that the control file
Kragenglaetter.inp in the working folder names, in a collar along its four
boundaries; the last line of the run log Kragenglaetter.log tells how the
run ended.

Options:
  -h, --help
      Show the usage, the options and the exit statuses, and exit.
  -V, --version
      Show the name and version and exit.
  --strict
      Exit with status 1 when the run ends with a FEHLER line, and show that
      line on standard error, in UTF-8 (on Windows in the console's code
      page); a file name in it is shown as a diagnostic shows it: as it is
      where it is UTF-8, its other bytes as \xNN. The log is the same as
      without this option.
  --threads N
      Read and write the grid records on at most N threads, 1 to 1024 (also
      written --threads=N), and on no more than the processors the tool may
      use: those its CPU affinity allows, within the CPU quota of its cgroup
      where one is set, rounded up. Without this option on as many as those,
      and on one for grids of fewer than 65536 grid records, where threads
      cost more than they save. The log, the output and every diagnostic are
      the same bytes whatever the number of threads (see THREADS).
  --report, --report=json, --report=html
      After a run that succeeded, print on standard output what the smoothing
      did, band by band and in the halo (see REPORT), as a table (also
      --report=text), as one JSON object, or as one HTML page with maps and
      plots that opens in any browser. A run that does not succeed prints no
      report. With a
      report asked for, the prompt for a blank output name goes to standard
      error, so that standard output holds the report alone, and a report
      that cannot be written there ends the tool with status 12.

Exit status:
  0   the run ended as the last line of the log says (without --strict, a
      FEHLER line as well), or help or version was shown
  1   with --strict: the run ended with a FEHLER line
  2   an unknown, repeated or malformed argument; nothing was done
  4   warning: a character that cannot stand in a number, or quoted text
      where a number is expected
  8   error: a number out of range, a malformed repeat count, a grid record
      that does not stand for its point, or a grid or value the record
      layout cannot hold
  12  serious error: an input that ends early, a failing file operation, an
      input that changed during the run, another run active in the working
      folder, or a text that cannot be written to standard output
  16  unrecoverable error: the grid does not fit in memory
Statuses 4 to 16 come with a diagnostic on standard error.

The manual page (man Kragenglaetter) tells the rest: the control file, the
run log, grid records, the safety of the output and of the inputs, threads
and every diagnostic; THREADS and REPORT above are its sections.
)";
}
