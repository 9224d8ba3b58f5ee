#include "topo/topleser.h"

#include <cerrno>
#include <string>

#include "recordio/laufende.h"
#include "recordio/leseliste.h"
#include "recordio/textsatz.h"
#include "topo/ursprung.h"

namespace {

constexpr const char* kZuGross =
    "FEHLER: Kragenbereich (=Variable iAnzahlKragenreihen) zu gro\xDF gew\xE4hlt "
    "(gr\xF6\xDF" "er als Nx/2 oder Ny/2)";

void LeseGitterpunkte(Eingabedatei& datei, Gitterfelder& felder) {
  std::int32_t ix = 0, iy = 0;  // the record's own indices; its position decides
  const std::int64_t breite = std::int64_t{felder.Nx} + 4;
  const std::int64_t anzahl = breite * (std::int64_t{felder.Ny} + 4);
  float* ydx = felder.YDX.data();
  float* ydy = felder.YDY.data();
  float* h = felder.H.data();
  for (std::int64_t k = 0; k < anzahl; ++k) {
    const Ziel ziele[] = {Ziel::ganz(ix), Ziel::ganz(iy), Ziel::real(ydx[k]),
                          Ziel::real(ydy[k]), Ziel::real(h[k])};
    const Leseergebnis ergebnis = LeseListe(datei, ziele);
    if (ergebnis.ausgang != Leseergebnis::Normal)
      MeldeLesefehler(datei, ergebnis,
                      "LeseTopDatei, grid record of point (" + std::to_string(k % breite) +
                          ", " + std::to_string(k / breite) + ")");
  }
}

}  // namespace

Topkopf LeseTopDatei(const std::string& name, std::int32_t iAnzahlKragenreihen,
                     Protokoll& protokoll, Gitterfelder& felder, std::uint64_t speicherKB) {
  Topkopf kopf;
  Eingabedatei datei;
  if (!datei.oeffne(name))
    MeldeDateifehler(name, "open", errno, "LeseTopDatei, opening the topography file");

  std::string cDummy(256, ' ');
  std::int32_t Nx = 0, Ny = 0, Nz = 0;
  const Ziel groessen[] = {Ziel::text(cDummy), Ziel::ganz(Nz), Ziel::text(cDummy),
                           Ziel::ganz(Ny),     Ziel::text(cDummy), Ziel::ganz(Nx)};
  Pruefe(datei, LeseListe(datei, groessen), "LeseTopDatei, size record");

  // Integer division truncates toward zero; equality fails too, so the
  // collars at opposite sides never overlap.
  const std::int32_t K = iAnzahlKragenreihen;
  if (K >= Nx / 2 || K >= Ny / 2) protokoll.brichAb({kZuGross});
  protokoll.schreibe({" Nx,Ny,Nz aus ORVANT-Top-Datei: ", Nx, Ny, Nz});
  ErzeugeGitterfelder(felder, Nx - 2, Ny - 2, Nz, speicherKB);

  const std::span<const Ziel> nichts;
  Pruefe(datei, LeseListe(datei, nichts), "LeseTopDatei, header record 2");
  const Ziel drehung[] = {Ziel::text(cDummy), Ziel::real(kopf.Drehwinkel)};
  Pruefe(datei, LeseListe(datei, drehung), "LeseTopDatei, rotation record");
  Pruefe(datei, LeseListe(datei, nichts), "LeseTopDatei, header record 4");
  const Ziel schichten[] = {Ziel::text(cDummy),
                            Ziel::real(felder.yzz.data(), felder.yzz.size())};
  Pruefe(datei, LeseListe(datei, schichten), "LeseTopDatei, level records");
  Pruefe(datei, LeseUrsprung(datei, kopf.yxmin, kopf.yymin), "LeseTopDatei, origin record");
  Pruefe(datei, LeseListe(datei, nichts), "LeseTopDatei, record after the origin");
  // The writer copies exactly these records before the first grid record, so
  // the two agree however the header is laid out.
  kopf.nKopfzeilen = datei.satznummer();

  LeseGitterpunkte(datei, felder);
  datei.schliesse();

  protokoll.schreibe({" ORVANT-PC input top file erfolgreich gelesen"});
  protokoll.schreibe({" Drehwinkel  : ", kopf.Drehwinkel});
  protokoll.schreibe({" yxmin, yymin: ", kopf.yxmin, kopf.yymin});
  return kopf;
}
