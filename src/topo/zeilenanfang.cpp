#include "topo/zeilenanfang.h"

#include <cstring>

#include "recordio/laufende.h"
#include "recordio/spaltenausgabe.h"
#include "recordio/textsatz.h"

void FormatiereZeilenanfang(char* cZeilenanfang, std::int32_t ix, std::int32_t iy, float ydx,
                            float ydy, float hmod) {
  using Art = Ausgabefeld::Art;
  static constexpr Ausgabefeld kSpalten[] = {
      {Art::Ganzzahl, 4},     {Art::Ganzzahl, 4},  {Art::Leer, 1},
      {Art::Festkomma, 9, 0}, {Art::Leer, 1},      {Art::Festkomma, 9, 0},
      {Art::Leer, 1},         {Art::Festkomma, 7, 2},
  };
  const double werte[] = {static_cast<double>(ix), static_cast<double>(iy), ydx, ydy, hmod};
  FormatiereSpalten(kSpalten, werte, cZeilenanfang, nZeilenanfang);
}

std::size_t ErsetzeZeilenanfang(char* ziel, std::string_view satz, std::int32_t ix, std::int32_t iy,
                                float ydx, float ydy, float hmod) {
  FormatiereZeilenanfang(ziel, ix, iy, ydx, ydy, hmod);
  const std::string_view rest =
      satz.size() > nZeilenanfang ? OhneEndblanks(satz.substr(nZeilenanfang)) : std::string_view();
  if (rest.empty()) return OhneEndblanks({ziel, nZeilenanfang}).size();
  std::memcpy(ziel + nZeilenanfang, rest.data(), rest.size());
  return nZeilenanfang + rest.size();
}

[[noreturn]] void MeldeSterne(std::string_view zeile, const std::string& datei, std::int64_t satznummer,
                              std::int32_t ix, std::int32_t iy) {
  const std::size_t stern = zeile.substr(0, nZeilenanfang).find('*');
  const char* wert = stern < 8 ? "an index" : stern < 18 ? "YDX" : stern < 28 ? "YDY" : "the smoothed height";
  Laufzeitfehler fehler{Fehlerart::Gittersatz};
  fehler.datei = datei;
  fehler.satznummer = satznummer;
  fehler.satz = std::string(zeile);
  fehler.spalte = stern + 1;
  fehler.wert = "grid record of point (" + std::to_string(ix) + ", " + std::to_string(iy) + "): " +
                wert + " does not fit its columns and would be written as asterisks";
  fehler.ort = "SchreibeTopDatei, rewriting the grid records";
  MeldeLaufzeitfehler(fehler);
}
