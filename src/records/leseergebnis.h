// The outcome of every read, and the fault a read without a branch of its
// own for end of file or error throws instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "numbers/fehlerart.h"
#include "records/laufzeitfehler.h"
#include "records/satzdatei.h"

struct Leseergebnis {
  enum : int { Normal = 0, Dateiende = 1, Fehler = 2 };
  int ausgang = Normal;
  // The rest describes an error, in the record the read took last.
  Fehlerart art = Fehlerart::Dateiende;
  std::size_t stelle = 0;                // bad character, from 0 (ZeichenInZahl)
  std::size_t anfang = 0, laenge = 0;    // offending value (ranges, quotes, repeats)
  int fehlernummer = 0;                  // errno when reading the file failed
};

// Takes the next record into satz (see Eingabedatei::naechsterSatz for kopf
// and rest); at the end of the file or when reading fails, records that in
// ergebnis and returns false.
void MerkeKeinenSatz(const Eingabedatei& datei, Satzstatus status, Leseergebnis& ergebnis);
inline bool NimmSatz(Eingabedatei& datei, std::string_view& satz, Leseergebnis& ergebnis,
                     std::size_t kopf = Eingabedatei::kGanz, const Eingabedatei::Satzrest* rest = nullptr) {
  const Satzstatus status = datei.naechsterSatz(satz, kopf, rest);
  if (status == Satzstatus::Da) return true;
  MerkeKeinenSatz(datei, status, ergebnis);
  return false;
}

// The outcome as the fault it is, naming the file, the record and the
// place ort.
Laufzeitfehler Lesefehler(const Eingabedatei& datei, const Leseergebnis& ergebnis, const std::string& ort);

// For reads that have no branch of their own: anything but Normal is thrown.
inline void Pruefe(const Eingabedatei& datei, const Leseergebnis& ergebnis, const char* ort) {
  if (ergebnis.ausgang != Leseergebnis::Normal) throw Lesefehler(datei, ergebnis, ort);
}
