#include "run/steuerdatei.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "recordio/dateinamen.h"
#include "recordio/laufende.h"
#include "recordio/leseliste.h"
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

// A file or folder of this name exists. A name the file system cannot take
// (all blank, or holding a NUL) exists nowhere.
bool Existiert(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  std::error_code fehler;
  return std::filesystem::exists(name, fehler);
}

void LeseName(Lauf& lauf, std::string& name) {
  const Leseergebnis ergebnis = LeseTextsatz(lauf.steuerdatei, name);
  if (ergebnis.ausgang == Leseergebnis::Dateiende) lauf.protokoll.brichAb({kZuWenig});
  if (ergebnis.ausgang == Leseergebnis::Fehler) lauf.protokoll.brichAb({kFormatName});
}

// Some Windows editors start a UTF-8 file with a byte-order mark; it is no
// part of the first name.
void OhneBytereihenfolgemarke(std::string& name) {
  constexpr std::string_view kMarke = "\xEF\xBB\xBF";
  if (name.starts_with(kMarke)) {
    name.erase(0, kMarke.size());
    name.append(kMarke.size(), ' ');
  }
}

void LeseGanzzahl(Lauf& lauf, std::int32_t& zahl) {
  const Ziel ziel = Ziel::ganz(zahl);
  const Leseergebnis ergebnis = LeseListe(lauf.steuerdatei, {&ziel, 1});
  if (ergebnis.ausgang == Leseergebnis::Dateiende) lauf.protokoll.brichAb({kZuWenig});
  if (ergebnis.ausgang == Leseergebnis::Fehler) lauf.protokoll.brichAb({kFormatGanzzahl});
}

}  // namespace

std::vector<std::string> GeschuetzteDateien(const Lauf& lauf) {
  return {std::string(OhneEndblanks(lauf.cInputTopDatei)), kSteuerdatei, kProtokoll};
}

void LeseSteuerdatei(Lauf& lauf) {
  if (!Existiert(kSteuerdatei)) lauf.protokoll.brichAb({kNichtDa});
  if (!lauf.steuerdatei.oeffne(kSteuerdatei))
    MeldeDateifehler(kSteuerdatei, "open", errno, "opening the control file");

  LeseName(lauf, lauf.cInputTopDatei);
  OhneBytereihenfolgemarke(lauf.cInputTopDatei);
  LeseName(lauf, lauf.cOutputTopDatei);
  LeseGanzzahl(lauf, lauf.iAnzahlKragenreihen);
  LeseGanzzahl(lauf, lauf.iAnzahlGlaettungsdurchlaeufe);

  const std::string eingabe(OhneEndblanks(lauf.cInputTopDatei));
  const std::string ausgabe(OhneEndblanks(lauf.cOutputTopDatei));
  Protokoll& protokoll = lauf.protokoll;
  protokoll.schreibe({" ORVANT-PC Input-Top-Datei             : ", Wert::fremd(eingabe)});
  protokoll.schreibe({" Gegl\xE4ttete ORVANT-PC Output-Top-Datei : ", Wert::fremd(ausgabe)});
  protokoll.schreibe({" Anzahl Kragenreihen                   : ", lauf.iAnzahlKragenreihen});
  protokoll.schreibe({" Anzahl der Gl\xE4ttungsdurchl\xE4ufe        : ",
                      lauf.iAnzahlGlaettungsdurchlaeufe});

  if (!Existiert(eingabe))
    protokoll.brichAb({"FEHLER: Datei ", Wert::fremd(eingabe), " existiert nicht"});
  // Writing the output truncates it before the input is read again: a name
  // that leads to the input (or to the control file or the log) would
  // destroy it, whatever its spelling.
  // Names are equal when they differ at most in trailing blanks.
  if (eingabe == ausgabe || FuehrtAufGeschuetzte(ausgabe, GeschuetzteDateien(lauf)))
    protokoll.brichAb({kGleich});
  if (lauf.iAnzahlGlaettungsdurchlaeufe < 10) protokoll.brichAb({kDurchlaeufe});
  if (lauf.iAnzahlKragenreihen < 10) protokoll.brichAb({kKragen});
}
