/*
 * Formats each log line as one record and hands it to the locked output file. Ordinary lines are
 * flushed at once, while the last one leaves the buffer when the normal stop closes the file.
 */
#include "recordio/protokoll.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "recordio/laufende.h"

void Protokoll::oeffne(const std::string& name) {
  bool belegt = false;
  if (datei_.oeffneGesperrt(name, belegt)) return;
  Laufzeitfehler fehler{Fehlerart::Dateioperation};
  fehler.datei = name;
  fehler.operation = belegt ? "lock" : "open";
  fehler.fehlernummer = errno;
  if (belegt) fehler.grund = "another run holds this working folder";
  fehler.ort = "opening the run log";
  MeldeLaufzeitfehler(fehler);
}

void Protokoll::schreibe(std::initializer_list<Wert> zeile) {
  datei_.schreibeSatz(FormatiereListe(zeile));
  datei_.schreibeDurch();
}

[[noreturn]] void Protokoll::brichAb(std::initializer_list<Wert> zeile) {
  std::vector<Fremdbereich> fremd;
  std::string satz = FormatiereListe(zeile, &fremd);
  // Must precede the stop, which takes the string over by move and never returns.
  datei_.schreibeSatz(satz);
  BeendeLauf(std::move(satz), std::move(fremd));
}
