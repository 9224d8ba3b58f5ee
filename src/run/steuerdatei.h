// The control file Kragenglaetter.inp: input name, output name, collar width
// and pass count. LeseSteuerdatei reads it, echoes the values to the run log
// and checks them; it returns the FEHLER line of the first check that fails,
// nothing when the job is acceptable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/textsatz.h"
#include "run/arbeitsordner.h"
#include "run/laufende.h"
#include "run/protokoll.h"

inline constexpr const char* kSteuerdatei = "Kragenglaetter.inp";
inline constexpr const char* kProtokoll = "Kragenglaetter.log";
// The longest record of the control file that is read: more than any name
// a system takes.
inline constexpr std::size_t kLaengsterSteuersatz = std::size_t{1} << 16;
// The FEHLER line of an output that would destroy one of the run's files.
inline constexpr const char* kGleich = "FEHLER: input = output unzul\xE4ssig";

struct Steuerwerte {
  // The two names as read: at least kTextlaenge characters, padded with blanks.
  std::string cInputTopDatei = std::string(kTextlaenge, ' ');
  std::string cOutputTopDatei = std::string(kTextlaenge, ' ');
  std::int32_t iAnzahlKragenreihen = 0;
  std::int32_t iAnzahlGlaettungsdurchlaeufe = 0;
};

std::optional<Fehlerzeile> LeseSteuerdatei(const Arbeitsordner& ordner, Protokoll& protokoll,
                                           Steuerwerte& werte);

// The existing files the output must never lead to: the input topography
// file, the control file and the run log.
std::vector<std::string> GeschuetzteDateien(const Arbeitsordner& ordner, const Steuerwerte& werte);
