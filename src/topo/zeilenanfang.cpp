#include "topo/zeilenanfang.h"

#include <bit>
#include <cstring>

#include "recordio/laufende.h"
#include "recordio/textsatz.h"
#include "recordio/zahlausgabe.h"

void Zeilenanfang::formatiere(char* z, std::int32_t ix, std::int32_t iy, float ydx, float ydy,
                              float hmod) {
  SchreibeGanzzahlfeld(z, 4, ix);
  SchreibeGanzzahlfeld(z + 4, 4, iy);
  z[8] = ' ';
  const auto x = std::bit_cast<std::uint32_t>(ydx), y = std::bit_cast<std::uint32_t>(ydy);
  if (!gemerkt_ || x != ydx_ || y != ydy_) {
    SchreibeFestkommafeld(mitte_, 9, 0, ydx);
    mitte_[9] = ' ';
    SchreibeFestkommafeld(mitte_ + 10, 9, 0, ydy);
    ydx_ = x;
    ydy_ = y;
    gemerkt_ = true;
  }
  std::memcpy(z + 9, mitte_, sizeof mitte_);
  z[28] = ' ';
  SchreibeFestkommafeld(z + 29, 7, 2, hmod);
}

std::size_t Zeilenanfang::ersetze(char* ziel, std::string_view satz, std::int32_t ix, std::int32_t iy,
                                  float ydx, float ydy, float hmod) {
  formatiere(ziel, ix, iy, ydx, ydy, hmod);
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
