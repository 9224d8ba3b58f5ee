#include "run/steuerdatei.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "records/laufzeitfehler.h"
#include "records/leseliste.h"
#include "system/dateien.h"

namespace {

// Log texts, ISO 8859-1.
constexpr const char* kNichtDa = "FEHLER: Datei Kragenglaetter.inp nicht da.";
constexpr const char* kZuWenig = "FEHLER in Datei Kragenglaetter.inp: Zu wenig Datenzeilen";
constexpr const char* kFormatName =
    "FEHLER in Datei Kragenglaetter.inp: Ung\xFCltiges Datenformat f\xFCr Dateinamen";
constexpr const char* kFormatGanzzahl =
    "FEHLER in Datei Kragenglaetter.inp: Ung\xFCltiges Datenformat f\xFCr Integerzahlen";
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
  Dateikennung kennung;
  return KennungDesNamens(name, kennung);
}

// The FEHLER line of a read that did not end normally.
std::optional<Fehlerzeile> FehlerBeimLesen(Protokoll& protokoll, const Leseergebnis& ergebnis, const char* format) {
  if (ergebnis.ausgang == Leseergebnis::Dateiende) return protokoll.fehler({kZuWenig});
  if (ergebnis.ausgang == Leseergebnis::Fehler) return protokoll.fehler({format});
  return std::nullopt;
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

Leseergebnis LeseGanzzahl(Eingabedatei& datei, std::int32_t& zahl) {
  const Ziel ziel = Ziel::ganz(zahl);
  return LeseListe(datei, {&ziel, 1});
}

}  // namespace

std::vector<std::string> GeschuetzteDateien(const Arbeitsordner& ordner, const Steuerwerte& werte) {
  return {ordner.datei(std::string(OhneEndblanks(werte.cInputTopDatei))), ordner.datei(kSteuerdatei),
          ordner.datei(kProtokoll)};
}

std::optional<Fehlerzeile> LeseSteuerdatei(const Arbeitsordner& ordner, Protokoll& protokoll,
                                           Steuerwerte& werte) {
  const std::string steuerdatei = ordner.datei(kSteuerdatei);
  if (!Existiert(steuerdatei)) return protokoll.fehler({kNichtDa});
  // Told before opening: a FIFO without a writer would not even open, and a
  // device may never end its first record.
  if (const std::string art = Nichtdateiart(steuerdatei); !art.empty()) {
    Laufzeitfehler fehler = Dateifehler(steuerdatei, "open", 0, "opening the control file");
    fehler.grund = "the control file must be a regular file, not " + art;
    throw fehler;
  }
  Eingabedatei datei;
  if (!datei.oeffne(steuerdatei)) throw Dateifehler(steuerdatei, "open", errno, "opening the control file");
  // No name any system takes is longer (Windows: 32767 characters of two
  // bytes at most); a longer record is no name and no number, and is not
  // read on.
  datei.begrenze(kLaengsterSteuersatz);

  // The log is emptied before its first line, and only once it is known
  // not to be the input or the output: as soon as their names are read.
  if (auto fehler = FehlerBeimLesen(protokoll, LeseTextsatz(datei, werte.cInputTopDatei), kFormatName)) return fehler;
  OhneBytereihenfolgemarke(werte.cInputTopDatei);
  protokoll.schuetze(ordner.datei(std::string(OhneEndblanks(werte.cInputTopDatei))), "the input topography file");
  if (auto fehler = FehlerBeimLesen(protokoll, LeseTextsatz(datei, werte.cOutputTopDatei), kFormatName)) return fehler;
  const std::string_view ausgabename = OhneEndblanks(werte.cOutputTopDatei);
  protokoll.schuetzeAusgabe(ausgabename.empty() ? std::string() : ordner.datei(std::string(ausgabename)));
  protokoll.leere();
  if (auto fehler = FehlerBeimLesen(protokoll, LeseGanzzahl(datei, werte.iAnzahlKragenreihen), kFormatGanzzahl))
    return fehler;
  if (auto fehler = FehlerBeimLesen(protokoll, LeseGanzzahl(datei, werte.iAnzahlGlaettungsdurchlaeufe), kFormatGanzzahl))
    return fehler;
  // Nothing more is read from it.
  datei.schliesse();

  const std::string eingabe(OhneEndblanks(werte.cInputTopDatei));
  const std::string ausgabe(OhneEndblanks(werte.cOutputTopDatei));
  protokoll.schreibe({" ORVANT-PC Input-Top-Datei             : ", Wert::fremd(eingabe)});
  protokoll.schreibe({" Gegl\xE4ttete ORVANT-PC Output-Top-Datei : ", Wert::fremd(ausgabe)});
  protokoll.schreibe({" Anzahl Kragenreihen                   : ", werte.iAnzahlKragenreihen});
  protokoll.schreibe({" Anzahl der Gl\xE4ttungsdurchl\xE4ufe        : ", werte.iAnzahlGlaettungsdurchlaeufe});

  if (!Existiert(ordner.datei(eingabe)))
    return protokoll.fehler({"FEHLER: Datei ", Wert::fremd(eingabe), " existiert nicht"});
  // Writing the output truncates it before the input is read again: a name
  // that leads to the input (or to the control file or the log) would
  // destroy it, whatever its spelling.
  // Names are equal when they differ at most in trailing blanks.
  if (eingabe == ausgabe || FuehrtAufGeschuetzte(ordner.datei(ausgabe), GeschuetzteDateien(ordner, werte)))
    return protokoll.fehler({kGleich});
  if (werte.iAnzahlGlaettungsdurchlaeufe < 10) return protokoll.fehler({kDurchlaeufe});
  if (werte.iAnzahlKragenreihen < 10) return protokoll.fehler({kKragen});
  return std::nullopt;
}
