#include "topo/topschreiber.h"

#include <cerrno>
#include <iostream>
#include <string>
#include <string_view>

#include "recordio/dateinamen.h"
#include "recordio/laufende.h"
#include "recordio/namensabfrage.h"
#include "recordio/textsatz.h"
#include "topo/zeilenanfang.h"

namespace {

constexpr const char* kNichtSchreibbar =
    "FEHLER: Gegl\xE4ttete ORVANT-PC-Top-Datei kann nicht geschrieben werden";
constexpr const char* kErfolg = " Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!";

// A name typed at the prompt passes the same guard as one from the control file.
std::string Ausgabename(const Schreibauftrag& auftrag) {
  if (!auftrag.ausgabe.empty()) return auftrag.ausgabe;
  return FrageDateinamen(std::cin, std::cout, [&](const std::string& kandidat) {
    return kandidat.find('\0') == std::string::npos &&
           !FuehrtAufGeschuetzte(kandidat, auftrag.geschuetzt);
  });
}

// A value too wide for its columns would be written as asterisks, which no
// reader of the file can take for a number: the run ends instead, and the
// output keeps what it held.
void PruefeZeilenanfang(std::string_view zeile, const Ausgabedatei& ausgabe, std::int64_t satznummer,
                        std::int32_t ix, std::int32_t iy) {
  const std::size_t stern = zeile.substr(0, nZeilenanfang).find('*');
  if (stern == std::string_view::npos) return;
  const char* wert = stern < 8 ? "an index" : stern < 18 ? "YDX" : stern < 28 ? "YDY" : "the smoothed height";
  Laufzeitfehler fehler{Fehlerart::Gittersatz};
  fehler.datei = ausgabe.name();
  fehler.satznummer = satznummer;
  fehler.satz = std::string(OhneEndblanks(zeile));
  fehler.spalte = stern + 1;
  fehler.wert = "grid record of point (" + std::to_string(ix) + ", " + std::to_string(iy) + "): " +
                wert + " does not fit its columns and would be written as asterisks";
  fehler.ort = "SchreibeTopDatei, rewriting the grid records";
  MeldeLaufzeitfehler(fehler);
}

}  // namespace

[[noreturn]] void SchreibeTopDatei(const Schreibauftrag& auftrag, const Gitterfelder& felder,
                                   Protokoll& protokoll) {
  Ausgabedatei ausgabe;
  if (!ausgabe.oeffneZumErsetzen(Ausgabename(auftrag))) protokoll.brichAb({kNichtSchreibbar});
  const std::string& name = auftrag.eingabe;
  Eingabedatei eingabe;
  if (!eingabe.oeffne(name))
    MeldeDateifehler(name, "open", errno, "SchreibeTopDatei, opening the input again");

  // An input that ends early has changed since it was read: that is a fault,
  // not a short success.
  std::string cZeile(256, ' ');
  for (std::int64_t n = 0; n < auftrag.nKopfzeilen; ++n) {
    Pruefe(eingabe, LeseTextsatz(eingabe, cZeile), "SchreibeTopDatei, copying the header");
    SchreibeTextsatz(ausgabe, OhneEndblanks(cZeile));
  }

  const float* ydx = felder.YDX.data();
  const float* ydy = felder.YDY.data();
  // The smoothing leaves the result in H (equal to Hmod wherever Hmod is defined).
  const float* hoehe = felder.H.data();
  std::int64_t k = 0;
  for (std::int32_t j = -1; j <= felder.Ny + 2; ++j) {
    for (std::int32_t i = -1; i <= felder.Nx + 2; ++i, ++k) {
      Pruefe(eingabe, LeseTextsatz(eingabe, cZeile), "SchreibeTopDatei, rewriting the grid records");
      FormatiereZeilenanfang(cZeile.data(), i + 1, j + 1, ydx[k], ydy[k], hoehe[k]);
      PruefeZeilenanfang(cZeile, ausgabe, eingabe.satznummer(), i + 1, j + 1);
      SchreibeTextsatz(ausgabe, OhneEndblanks(cZeile));
    }
  }

  eingabe.schliesse();
  ausgabe.ersetze();
  protokoll.schreibe({kErfolg});
  BeendeLauf();
}
