#include "run/lauf.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "records/anzeige.h"
#include "records/laufzeitfehler.h"
#include "records/textsatz.h"
#include "run/arbeitsordner.h"
#include "run/berichtsseite.h"
#include "run/fortschritt.h"
#include "run/namensabfrage.h"
#include "run/protokoll.h"
#include "run/steuerdatei.h"
#include "smoothing/gitterfelder.h"
#include "smoothing/kragenglaettung.h"
#include "system/dateien.h"
#include "system/grossspeicher.h"
#include "system/pruefpunkt.h"
#include "system/rechner.h"
#include "system/unterbrechung.h"

namespace {

constexpr const char* kZuGross =
    "FEHLER: Kragenbereich (=Variable iAnzahlKragenreihen) zu gro\xDF gew\xE4hlt "
    "(gr\xF6\xDF" "er als Nx/2 oder Ny/2)";
constexpr const char* kNichtSchreibbar =
    "FEHLER: Gegl\xE4ttete ORVANT-PC-Top-Datei kann nicht geschrieben werden";
constexpr const char* kErfolg = " Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!";

// The output's name; a blank one is asked for on the console, and a name
// typed there passes the same guard as one from the control file.
// The prompt goes to standard error when standard output carries a report,
// so that a script reads the report alone.
std::string Ausgabename(const Arbeitsordner& ordner, const Steuerwerte& werte, Fortschrittsanzeige& anzeige,
                        const Protokoll& protokoll, std::ostream& frage, std::FILE* frageKanal) {
  const std::string name(OhneEndblanks(werte.cOutputTopDatei));
  if (!name.empty()) return ordner.datei(name);
  anzeige.loesche();
  const std::vector<std::string> geschuetzt = GeschuetzteDateien(ordner, werte);
  const std::optional<std::string> antwort =
      FrageDateinamen(std::cin, frage, [&](const std::string& kandidat) {
        return kandidat.find('\0') == std::string::npos && !FuehrtAufGeschuetzte(ordner.datei(kandidat), geschuetzt);
      });
  if (!antwort) {
    // The diagnostic starts a line of its own, not after the prompt.
    frage << '\n' << std::flush;
    Laufzeitfehler fehler = Dateifehler("standard input", "read", 0, "asking for the output file name");
    fehler.grund = "standard input ended before a file name was given";
    throw fehler;
  }
  // A prompt into the log itself (">log 2>&1") ends its line there, so that
  // the log's last line stays the tool's own.
  frage << std::flush;
  if (Dateikennung log, kanal; protokoll.kennung(log) && KennungDerDatei(frageKanal, kanal) && kanal.dieselbeDatei(log))
    frage << '\n' << std::flush;
  return ordner.datei(*antwort);
}

// The fields for the lowered sizes of g, or the memory fault.
void ErzeugeFelder(Gitterfelder& felder, const Topgroessen& g, std::uint64_t speicherKB) {
  const auto mangel = ErzeugeGitterfelder(felder, g.Nx - 2, g.Ny - 2, g.Nz, speicherKB, Grossspeicherquelle());
  if (!mangel) return;
  Laufzeitfehler fehler{Fehlerart::Speicher};
  fehler.ort = "ErzeugeGitterfelder";
  fehler.kb_belegt = mangel->kbBelegt;
  fehler.kb_benoetigt = mangel->kbBenoetigt;
  throw fehler;
}

// The output complete, put in place, and its success logged; or, where
// the success line cannot be written, the previous output back in place.
void SetzeEin(Ausgabedatei& ausgabe, Protokoll& protokoll) {
  // Every byte handed over before interruptions are held: a FIFO whose
  // reader stalls must not keep an interruption waiting.
  ausgabe.schreibeDurch();
  // Once the output is in place, the success line must find its room: a
  // log on a full device would otherwise tell a failure over the new output.
  protokoll.reserviere({kErfolg});
  // An interruption from here on waits for the success line, or, while the
  // line waits for a reader, puts the previous output back: the run has
  // either left the output as it was or logged its success. The previous
  // output stays beside it until then, and goes back where the line cannot
  // be written.
  Unterbrechungssperre sperre;
  Erreiche(Pruefpunkt::VorDemErsetzen);
  ausgabe.ersetze();
  try {
    protokoll.schreibe({kErfolg});
  } catch (Laufzeitfehler& fehler) {
    const std::string vorige = ausgabe.vorige();
    if (!ausgabe.nimmZurueck())
      fehler.nachtrag = vorige.empty()
                            ? "the new output could not be removed and stands without its success line"
                            : "the previous output could not be put back and stands as " + ZeigeDateinamen(vorige);
    throw;
  } catch (...) {
    ausgabe.nimmZurueck();
    throw;
  }
  ausgabe.bestaetige();
}

// Work done beside the run's own, on a thread of its own where one can be
// had, else when it is waited for; what it throws is thrown by warte().
// Unwaited for, it is joined and its outcome dropped.
class Nebenher {
 public:
  explicit Nebenher(std::function<void()> arbeit) : arbeit_(std::move(arbeit)) {
    // No signal of an interruption for it: only the run's own thread takes them.
    Unterbrechungssperre sperre;
    try {
      thread_ = StarteThread([this] {
        try {
          arbeit_();
        } catch (...) {
          fehler_ = std::current_exception();
        }
      });
    } catch (const std::exception&) {  // no thread, or no memory for it
    }
  }
  ~Nebenher() {
    if (thread_.joinable()) thread_.join();
  }
  Nebenher(const Nebenher&) = delete;
  Nebenher& operator=(const Nebenher&) = delete;

  void warte() {
    if (thread_.joinable()) thread_.join();
    else if (arbeit_) arbeit_();
    arbeit_ = nullptr;
    if (fehler_) std::rethrow_exception(std::exchange(fehler_, nullptr));
  }

 private:
  std::function<void()> arbeit_;
  std::exception_ptr fehler_;
  std::thread thread_;
};

// What the smoothing did, from the fields after it; with the page where
// its map was taken.
void Berichte(const Steuerwerte& werte, const Topgroessen& g, const std::string& ausgabename,
              const Gitterfelder& felder, const Kragenbild& vorher, const std::optional<Seitenvorlage>& vorlage,
              std::int32_t P, std::optional<Glaettungsbericht>& bericht, std::string& seite) {
  Glaettungsbericht b = vorher.bericht(felder, P);
  if (vorlage) {
    const std::string_view genannt = OhneEndblanks(werte.cOutputTopDatei);
    seite = BerichtAlsSeite(b,
                            {std::string(OhneEndblanks(werte.cInputTopDatei)),
                             genannt.empty() ? ausgabename : std::string(genannt), werte.iAnzahlKragenreihen, P,
                             g.Nx, g.Ny, g.Nz},
                            felder, vorher, *vorlage);
  }
  bericht = std::move(b);
}

// The steps of a run: the FEHLER line it ends with, or nothing on success;
// what the smoothing did into bericht, and its page into seite, when asked
// for.
std::optional<Fehlerzeile> Schritte(const Laufauftrag& auftrag, Protokoll& protokoll, Fortschrittsanzeige& anzeige,
                                    std::optional<Glaettungsbericht>& bericht, std::string& seite) {
  const Arbeitsordner ordner(auftrag.ordner);
  protokoll.oeffne(ordner.datei(kProtokoll));
  protokoll.schuetze(ordner.datei(kSteuerdatei), "the control file");
  Steuerwerte werte;
  if (auto fehler = LeseSteuerdatei(ordner, protokoll, werte)) return fehler;
  const std::string eingabe = ordner.datei(std::string(OhneEndblanks(werte.cInputTopDatei)));

  // The fields outlive the copy, whose work done ahead fills them.
  Gitterfelder felder;
  Topkopie kopie(eingabe, auftrag.kopie);
  // The collar must be strictly narrower than half of each stored size, so
  // that the collars at opposite sides never overlap; no size is logged and
  // no memory taken for a grid that fails.
  const Topgroessen g = kopie.leseGroessen();
  const std::int32_t K = werte.iAnzahlKragenreihen;
  if (K >= g.Nx / 2 || K >= g.Ny / 2) return protokoll.fehler({kZuGross});
  protokoll.schreibe({" Nx,Ny,Nz aus ORVANT-Top-Datei: ", g.Nx, g.Ny, g.Nz});
  kopie.pruefeGitterformat();
  ErzeugeFelder(felder, g, auftrag.speicherKB);
  // Where the output's name is given, the copy is written ahead beside it.
  const std::string_view ausgabeVorab = OhneEndblanks(werte.cOutputTopDatei);
  const Topkopf& kopf = kopie.lese(
      felder, K, ausgabeVorab.empty() ? std::string() : ordner.datei(std::string(ausgabeVorab)),
      [&](std::int64_t erledigt, std::int64_t gesamt) { anzeige.zeige("reading the grid", erledigt, gesamt); });
  protokoll.schreibe({" ORVANT-PC input top file erfolgreich gelesen"});
  protokoll.schreibe({" Drehwinkel  : ", kopf.Drehwinkel});
  protokoll.schreibe({" yxmin, yymin: ", kopf.yxmin, kopf.yymin});
  Erreiche(Pruefpunkt::EingabeGelesen);

  kopie.vorDemGlaetten();
  std::optional<Kragenbild> vorher;
  std::optional<Seitenvorlage> vorlage;
  if (auftrag.bericht) vorher.emplace(felder, K);
  if (auftrag.berichtsseite) vorlage.emplace(felder);
  const std::int32_t P = std::min(werte.iAnzahlGlaettungsdurchlaeufe, auftrag.hoechsteDurchlaeufe);
  // Pass by pass: the passes carry nothing but H from one to the next.
  // Counted from 0, so that P = INT32_MAX ends too.
  for (std::int32_t fertig = 0; fertig < P; ++fertig) {
    GlaetteKragen(felder, K, 1);
    anzeige.zeige("smoothing, pass " + std::to_string(fertig + 1) + " of " + std::to_string(P));
  }

  Ausgabedatei ausgabe;
  const std::string ausgabename = Ausgabename(ordner, werte, anzeige, protokoll, auftrag.bericht ? std::cerr : std::cout,
                                              auftrag.bericht ? stderr : stdout);
  // The report and its page read the smoothed fields, as the writing does:
  // made while the output is written, they add little to a run's time.
  std::optional<Nebenher> berichten;
  if (vorher)
    berichten.emplace([&] { Berichte(werte, g, ausgabename, felder, *vorher, vorlage, P, bericht, seite); });
  // The log as opened, whatever its name leads to by now.
  std::vector<Dateikennung> offene;
  if (Dateikennung log; protokoll.kennung(log)) offene.push_back(log);
  bool geschuetzt = false;
  if (!kopie.oeffneAusgabe(ausgabe, ausgabename, GeschuetzteDateien(ordner, werte), offene, &geschuetzt))
    return protokoll.fehler({geschuetzt ? kGleich : kNichtSchreibbar});
  kopie.schreibe(felder, ausgabe, [&](std::int64_t erledigt, std::int64_t gesamt) {
    anzeige.zeige("writing the grid", erledigt, gesamt);
  });
  SetzeEin(ausgabe, protokoll);
  // The report, like its printing, comes after the run's success: one that
  // finds no memory leaves output and log as they are and ends the run with
  // the memory fault. Waited for here, it overlaps with putting the output
  // in place, which lets go of the previous output's blocks.
  if (berichten) berichten->warte();
  return std::nullopt;
}

// A run that ends with a diagnostic before its log's first line still
// leaves an empty log, not the previous run's, where that is safe.
void LeereProtokollStill(Protokoll& protokoll) {
  try {
    protokoll.leere();
  } catch (const Laufzeitfehler&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

LaufEnde FuehreLaufAus(const Laufauftrag& auftrag) {
  Fortschrittsanzeige anzeige(auftrag.fortschritt);
  Protokoll protokoll;
  try {
    std::optional<Glaettungsbericht> bericht;
    std::string seite;
    std::optional<Fehlerzeile> fehler = Schritte(auftrag, protokoll, anzeige, bericht, seite);
    anzeige.loesche();
    // The normal stop: a log that cannot be closed is a file fault.
    protokoll.schliesse();
    return fehler ? LaufEnde{0, std::move(*fehler)} : LaufEnde{0, {}, bericht, std::move(seite)};
  } catch (const Laufzeitfehler& fehler) {
    anzeige.loesche();
    LeereProtokollStill(protokoll);
    return Melde(fehler);
  } catch (const std::bad_alloc&) {
    anzeige.loesche();
    LeereProtokollStill(protokoll);
    // Memory ran out beside the fields (a record's text, a buffer): the
    // memory fault all the same, with the files closed and a temporary
    // output removed by now.
    Laufzeitfehler fehler{Fehlerart::Speicher};
    fehler.ort = "FuehreLaufAus";
    return Melde(fehler);
  }
}
