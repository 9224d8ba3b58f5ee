#include "run/steuerdatei.h"

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

#include "recordio/laufende.h"
#include "recordio/leseliste.h"
#include "recordio/schreibeliste.h"
#include "recordio/textsatz.h"

namespace {

// Log texts, ISO 8859-1.
constexpr const char* kNichtDa = "FEHLER: Datei Kragenglaetter.inp nicht da.";
constexpr const char* kZuWenig = "FEHLER in Datei Kragenglaetter.inp: Zu wenig Datenzeilen";
constexpr const char* kFormatName =
    "FEHLER in Datei Kragenglaetter.inp: Ung\xFCltiges Datenformat f\xFCr Dateinamen";
constexpr const char* kFormatGanzzahl =
    "FEHLER in Datei Kragenglaetter.inp: Ung\xFCltiges Datenformat f\xFCr Integerzahlen";
constexpr const char* kGleich = "FEHLER: input = output unzul\xE4ssig";
constexpr const char* kDurchlaeufe =
    "FEHLER: Anzahl der Glaettungsdurchlaeufe (=Variable iAnzahlGlaettungsdurchlaeufe) muss "
    "gr\xF6\xDF" "er gleich 10 sein";
constexpr const char* kKragen =
    "FEHLER: Anzahl randparalleler Reihen auf die Filter angewandt wird (=Variable "
    "iAnzahlKragenreihen) muss gr\xF6\xDF" "er gleich 10 sein";

[[noreturn]] void Abbruch(Lauf& lauf, std::initializer_list<Wert> zeile) {
  SchreibeListe(lauf.protokoll, zeile);
  BeendeLauf();
}

// A file or folder of this name exists. A name the file system cannot take
// (all blank, or holding a NUL) exists nowhere.
bool Existiert(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  std::error_code fehler;
  return std::filesystem::exists(name, fehler);
}

// On Windows "name::$DATA" (or "name:strom") opens a stream of the file
// "name", the first of them its very data: compare the file the stream is in.
std::string DateiDesStroms(const std::string& name) {
#ifdef _WIN32
  const std::size_t ordner = name.find_last_of("\\/");
  const std::size_t anfang = ordner == std::string::npos ? (name.size() > 1 && name[1] == ':' ? 2 : 0)
                                                         : ordner + 1;
  const std::size_t strom = name.find(':', anfang);
  if (strom != std::string::npos) return name.substr(0, strom);
#endif
  return name;
}

// Both names lead to one existing file: a link, ./name, a folder detour (and
// on Windows another case, trailing dots or .\).
bool Dieselbe(const std::string& a, const std::string& b) {
  if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) return false;
  std::error_code fehler;
  return std::filesystem::equivalent(a, DateiDesStroms(b), fehler) && !fehler;
}

void LeseName(Lauf& lauf, std::string& name) {
  const Leseergebnis ergebnis = LeseTextsatz(lauf.steuerdatei, name);
  if (ergebnis.ausgang == Leseergebnis::Dateiende) Abbruch(lauf, {kZuWenig});
  if (ergebnis.ausgang == Leseergebnis::Fehler) Abbruch(lauf, {kFormatName});
}

void LeseGanzzahl(Lauf& lauf, std::int32_t& zahl) {
  const Ziel ziel = Ziel::ganz(zahl);
  const Leseergebnis ergebnis = LeseListe(lauf.steuerdatei, {&ziel, 1});
  if (ergebnis.ausgang == Leseergebnis::Dateiende) Abbruch(lauf, {kZuWenig});
  if (ergebnis.ausgang == Leseergebnis::Fehler) Abbruch(lauf, {kFormatGanzzahl});
}

}  // namespace

bool IstEingabeOderSteuerdatei(const Lauf& lauf, const std::string& ausgabe) {
  const std::string eingabe(OhneEndblanks(lauf.cInputTopDatei));
  return Dieselbe(eingabe, ausgabe) || Dieselbe(kSteuerdatei, ausgabe) ||
         Dieselbe(kProtokoll, ausgabe);
}

void LeseSteuerdatei(Lauf& lauf) {
  if (!Existiert(kSteuerdatei)) Abbruch(lauf, {kNichtDa});
  if (!lauf.steuerdatei.oeffne(kSteuerdatei))
    MeldeDateifehler(kSteuerdatei, "open", errno, "opening the control file");

  LeseName(lauf, lauf.cInputTopDatei);
  LeseName(lauf, lauf.cOutputTopDatei);
  LeseGanzzahl(lauf, lauf.iAnzahlKragenreihen);
  LeseGanzzahl(lauf, lauf.iAnzahlGlaettungsdurchlaeufe);

  const std::string eingabe(OhneEndblanks(lauf.cInputTopDatei));
  const std::string ausgabe(OhneEndblanks(lauf.cOutputTopDatei));
  SchreibeListe(lauf.protokoll, {" ORVANT-PC Input-Top-Datei             : ", eingabe});
  SchreibeListe(lauf.protokoll, {" Gegl\xE4ttete ORVANT-PC Output-Top-Datei : ", ausgabe});
  SchreibeListe(lauf.protokoll,
                {" Anzahl Kragenreihen                   : ", lauf.iAnzahlKragenreihen});
  SchreibeListe(lauf.protokoll, {" Anzahl der Gl\xE4ttungsdurchl\xE4ufe        : ",
                                 lauf.iAnzahlGlaettungsdurchlaeufe});

  if (!Existiert(eingabe)) Abbruch(lauf, {"FEHLER: Datei ", eingabe, " existiert nicht"});
  // Writing the output truncates it before the input is read again: a name
  // that leads to the input (or to the control file or the log) would
  // destroy it, whatever its spelling.
  if (lauf.cInputTopDatei == lauf.cOutputTopDatei || IstEingabeOderSteuerdatei(lauf, ausgabe))
    Abbruch(lauf, {kGleich});
  if (lauf.iAnzahlGlaettungsdurchlaeufe < 10) Abbruch(lauf, {kDurchlaeufe});
  if (lauf.iAnzahlKragenreihen < 10) Abbruch(lauf, {kKragen});
}
