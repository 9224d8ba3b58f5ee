#include "topo/topleser.h"

#include <cerrno>
#include <new>
#include <string>
#include <utility>

#include "records/leseergebnis.h"
#include "records/leseliste.h"
#include "records/textsatz.h"
#include "topo/blockweise.h"
#include "topo/gittersatz.h"
#include "topo/topfehler.h"
#include "topo/ursprung.h"

namespace {

std::string Punkt(std::int64_t i, std::int64_t j) {
  return "point (" + std::to_string(i) + ", " + std::to_string(j) + ")";
}

Laufzeitfehler Gitterfehler(const Eingabedatei& datei, std::int64_t satznummer, const Gitterbefund& befund,
                            const std::string& wo) {
  Laufzeitfehler fehler{Fehlerart::Gittersatz};
  fehler.datei = datei.name();
  fehler.satznummer = satznummer;
  fehler.satz = befund.satz;
  fehler.spalte = befund.spalte;
  fehler.wert = "grid record " + wo + ": found " + befund.text;
  fehler.ort = "LeseTopDatei, grid record " + wo;
  return fehler;
}

bool IstLeer(std::string_view satz) { return satz.find_first_not_of(" \t") == std::string_view::npos; }

// Reads the grid records in file order into YDX, YDY and H, each checked to
// stand for its point; returns the origin. This is the reference that the
// block-wise reader is held to.
Indexbeginn LeseGitterpunkteNacheinander(Eingabedatei& datei, Gitterfelder& felder, const Fortschritt& fortschritt,
                                      Vorausschrift* vorab) {
  const Gittermass mass = felder.mass();
  float* ydx = felder.YDX.data();
  float* ydy = felder.YDY.data();
  float* h = felder.H.data();
  Gitterliste liste;
  Gitterwerte& w = liste.werte;
  const Ziel ziele[] = {Ziel::ganz(w.ix), Ziel::ganz(w.iy), Ziel::real(w.ydx), Ziel::real(w.ydy),
                        Ziel::real(w.h)};
  Indexbeginn u;
  FesteForm festeForm;
  for (Gitterlauf punkt(mass.breite); punkt.k < mass.punkte; punkt.weiter()) {
    const std::int64_t k = punkt.k, i = punkt.i, j = punkt.j;
    std::string_view satz;
    Leseergebnis ergebnis;
    if (!NimmSatz(datei, satz, ergebnis, kGittersatzKopf))
      throw Lesefehler(datei, ergebnis, "LeseTopDatei, grid record of " + Punkt(i, j));
    // The form the tool writes is read in place; any other goes through the
    // free-format reader and the checks, which name what is wrong.
    if (!festeForm.lies(satz, w) || (k > 0 && (w.ix != u.x0 + i || w.iy != u.y0 + j))) {
      datei.gibSatzZurueck();
      const std::int64_t satznummer = datei.satznummer() + 1;
      ergebnis = LeseListe(datei, ziele, &liste.spur);
      if (ergebnis.ausgang != Leseergebnis::Normal)
        throw Lesefehler(datei, ergebnis, "LeseTopDatei, grid record of " + Punkt(i, j));
      if (k == 0) u = {w.ix, w.iy};
      const Gitterbefund befund = PruefeGittersatz(liste, datei.letzterSatz(), u.x0 + i, u.y0 + j);
      if (!befund.ok) throw Gitterfehler(datei, satznummer, befund, "of " + Punkt(i, j));
    }
    if (k == 0) u = {w.ix, w.iy};
    if (fortschritt && k % kFortschrittsschritt == 0) fortschritt(k, mass.punkte);
    ydx[k] = w.ydx;
    ydy[k] = w.ydy;
    h[k] = w.h;
    if (vorab) vorab->schreibe(k, i, j, datei.letzterSatz(), w);
  }
  return u;
}

// Reads the grid records, in blocks on several threads where that pays and
// the file can be read again from the grid's start, which a record that
// needs a closer look makes the sequential reader do; then looks past the
// grid for rows the size record left out (NyGespeichert as it gives Ny).
// Sets the checksum of the file up to the end of the grid and where the
// grid's numbering begins.
void LeseGitterpunkte(Eingabedatei& datei, Gitterfelder& felder, std::int32_t NyGespeichert,
                      const Arbeitsteilung& arbeit, const Fortschritt& fortschritt, Vorausschrift* vorab,
                      Topkopf& kopf) {
  Indexbeginn& u = kopf.beginn;
  const Eingabedatei::Lesestand anfang = datei.stand();
  bool blockweise = false;
  if (arbeit.threads > 1 && datei.springe(anfang)) {
    // Without memory for the blocks the sequential reader does it all.
    try {
      blockweise = LeseGitterBlockweise(datei, felder, u, arbeit, fortschritt, vorab);
    } catch (const std::bad_alloc&) {
    }
    if (!blockweise && !datei.springe(anfang))
      throw Dateifehler(datei.name(), "seek", errno, "LeseTopDatei, reading the grid again");
  }
  if (!blockweise) u = LeseGitterpunkteNacheinander(datei, felder, fortschritt, vorab);
  kopf.inhalt = datei.stand().summe;
  const std::int64_t x0 = u.x0, y0 = u.y0;

  std::string_view satz;
  Leseergebnis ergebnis;
  while (NimmSatz(datei, satz, ergebnis, kGittersatzKopf)) {
    if (IstLeer(satz)) continue;
    const Gitterbefund befund = PruefeNachDemGitter(satz, x0, y0 + NyGespeichert + 2);
    if (!befund.ok) throw Gitterfehler(datei, datei.satznummer(), befund, "after the last point");
    break;
  }
  if (ergebnis.ausgang == Leseergebnis::Fehler)
    throw Lesefehler(datei, ergebnis, "LeseTopDatei, looking past the grid");
}

// The writer numbers the points from 0 in four columns per index, with no
// blank between them: a larger index would run into its neighbour or show
// as asterisks.
void PruefeGitterformat(const Eingabedatei& datei, std::int32_t Nx, std::int32_t Ny) {
  if (std::int64_t{Nx} + 1 <= 9999 && std::int64_t{Ny} + 1 <= 999) return;
  Laufzeitfehler fehler{Fehlerart::Gittersatz};
  fehler.datei = datei.name();
  fehler.satznummer = 1;
  fehler.wert = "a grid of " + std::to_string(Nx) + " by " + std::to_string(Ny) +
                " stored points, whose indices do not fit the four columns each has in a grid "
                "record: at most 9998 stored columns and 998 stored rows can be written";
  fehler.ort = "LeseTopDatei, size record";
  throw fehler;
}

}  // namespace

Topleser::Topleser(const std::string& name) : name_(name) {
  constexpr const char* kOrt = "LeseTopDatei, opening the topography file";
  // Told before opening: a FIFO without a writer would not even open.
  if (const std::string art = Nichtdateiart(name); !art.empty()) {
    Laufzeitfehler fehler = Dateifehler(name, "open", 0, kOrt);
    fehler.grund = "the topography file is read twice and must be a regular file that can be read again, "
                   "not " + art;
    throw fehler;
  }
  if (!datei_.oeffne(name)) throw Dateifehler(name, "open", errno, kOrt);
}

Topgroessen Topleser::leseGroessen() {
  std::string cDummy(kTextlaenge, ' ');
  Topgroessen g;
  const Ziel groessen[] = {Ziel::text(cDummy), Ziel::ganz(g.Nz), Ziel::text(cDummy),
                           Ziel::ganz(g.Ny),   Ziel::text(cDummy), Ziel::ganz(g.Nx)};
  Pruefe(datei_, LeseListe(datei_, groessen), "LeseTopDatei, size record");
  return g;
}

void Topleser::pruefeGitterformat(const Topgroessen& g) const { PruefeGitterformat(datei_, g.Nx, g.Ny); }

Topkopf Topleser::leseRest(Gitterfelder& felder, const Arbeitsteilung& arbeit, const Fortschritt& fortschritt,
                           Vorausschrift* vorab) {
  Topkopf kopf;
  std::string cDummy(kTextlaenge, ' ');
  const std::span<const Ziel> nichts;
  Pruefe(datei_, LeseListe(datei_, nichts), "LeseTopDatei, header record 2");
  const Ziel drehung[] = {Ziel::text(cDummy), Ziel::real(kopf.Drehwinkel)};
  Pruefe(datei_, LeseListe(datei_, drehung), "LeseTopDatei, rotation record");
  Pruefe(datei_, LeseListe(datei_, nichts), "LeseTopDatei, header record 4");
  const Ziel schichten[] = {Ziel::text(cDummy), Ziel::real(felder.yzz.data(), felder.yzz.size())};
  Pruefe(datei_, LeseListe(datei_, schichten), "LeseTopDatei, level records");
  Pruefe(datei_, LeseUrsprung(datei_, kopf.yxmin, kopf.yymin), "LeseTopDatei, origin record");
  Pruefe(datei_, LeseListe(datei_, nichts), "LeseTopDatei, record after the origin");
  // The writer copies exactly these records before the first grid record, so
  // the two agree however the header is laid out.
  kopf.nKopfzeilen = datei_.satznummer();
  if (vorab) vorab->kopiereKopf(name_, datei_.kennung(), kopf.nKopfzeilen, datei_.stand());

  LeseGitterpunkte(datei_, felder, felder.Ny + 2, arbeit, fortschritt, vorab, kopf);
  if (!datei_.unveraendert()) throw GeaenderteEingabe(name_, "LeseTopDatei, after the last grid record");
  kopf.kennung = datei_.kennung();
  datei_.schliesse();
  return kopf;
}
