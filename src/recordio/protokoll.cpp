#include "recordio/protokoll.h"

#include <string>

#include "recordio/laufende.h"

bool Protokoll::oeffne(const std::string& name) { return datei_.oeffne(name); }

void Protokoll::schreibe(std::initializer_list<Wert> zeile) {
  datei_.schreibeSatz(FormatiereListe(zeile));
  datei_.schreibeDurch();
}

[[noreturn]] void Protokoll::brichAb(std::initializer_list<Wert> zeile) {
  std::string satz = FormatiereListe(zeile);
  datei_.schreibeSatz(satz);
  BeendeLauf(std::move(satz));
}
