// Kragenglaetter: smooths the height field of a topography file in a collar
// along its four lateral boundaries. Started in the working directory that
// holds Kragenglaetter.inp; see --help.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "numbers/fehlerart.h"
#include "run/lauf.h"
#include "run/laufende.h"
#include "run/schalter.h"
#include "system/konsole.h"
#include "system/unterbrechung.h"

namespace {

// A text asked for on standard output; a failure to write it is a file fault.
int Zeige(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("Kragenglaetter: writing to standard output failed\n", stderr);
    return Stufe(Fehlerart::Dateioperation);
  }
  return 0;
}

// Memory kept for the end of a run that runs out of it: throwing the fault
// that ends it in order takes memory of its own, which a runtime that could
// not set its emergency pool up at start would otherwise not find.
constexpr std::size_t kNotreserve = std::size_t{1} << 18;
std::atomic<void*> gNotreserve{nullptr};

// Called by a failing new: the first failure lets the reserve go and has
// new try again; a later one throws.
void GibNotreserveFrei() {
  if (void* reserve = gNotreserve.exchange(nullptr))
    std::free(reserve);
  else
    std::set_new_handler(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // malloc, as even a new that returns nullptr throws inside.
  gNotreserve = std::malloc(kNotreserve);
  if (!gNotreserve) {
    std::fputs("Kragenglaetter: unrecoverable error (912): out of memory\n", stderr);
    return Stufe(Fehlerart::Speicher);
  }
  std::set_new_handler(GibNotreserveFrei);
  OeffneFehlendeStandardkanaele();
  // Before any text is written: a closed pipe then fails the write, which
  // ends with the status of a failed file operation, not with the signal.
  FangeUnterbrechungenAb();
  std::string fehler;
  const auto schalter = LeseSchalter({argv + (argc > 0), argv + argc}, fehler);
  if (!schalter) {
    std::fputs((fehler + "\n").c_str(), stderr);
    return 2;
  }
  switch (schalter->aufgabe) {
    case Schalter::Aufgabe::Hilfe:
      return Zeige(Hilfetext());
    case Schalter::Aufgabe::Version:
      return Zeige(Versionszeile() + "\n");
    case Schalter::Aufgabe::Lauf:
      break;
  }
  try {
    Laufauftrag auftrag;
    auftrag.kopie.threads = schalter->threads;
    auftrag.bericht = schalter->bericht != Schalter::Bericht::Keiner;
    auftrag.berichtsseite = schalter->bericht == Schalter::Bericht::Html;
    auftrag.fortschritt = stderr;
    const LaufEnde ende = FuehreLaufAus(auftrag);
    if (ende.bericht)
      return Zeige(schalter->bericht == Schalter::Bericht::Json   ? BerichtAlsJson(*ende.bericht)
                   : schalter->bericht == Schalter::Bericht::Html ? ende.seite
                                                                  : BerichtAlsText(*ende.bericht));
    if (schalter->streng && ende.status == 0 && !ende.fehler.satz.empty()) {
      // The log line without the blank that starts every log record; a
      // name in it keeps its bytes.
      std::string zeile = Konsolenzeile(ende.fehler.satz, ende.fehler.fremd) + "\n";
      if (zeile.starts_with(' ')) zeile.erase(0, 1);
      std::fwrite(zeile.data(), 1, zeile.size(), stderr);
      return 1;
    }
    return ende.status;
  } catch (const std::bad_alloc&) {
    // Out of memory even for the diagnostic; the run's files are closed and
    // a temporary output removed by now.
    std::fputs("Kragenglaetter: unrecoverable error (912): out of memory\n", stderr);
    return Stufe(Fehlerart::Speicher);
  } catch (const std::exception& fehler) {
    std::fprintf(stderr, "Kragenglaetter: unrecoverable error: %s\n", fehler.what());
    return Stufe(Fehlerart::Speicher);
  }
}
