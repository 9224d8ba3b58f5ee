// The output reads back as what was written: the tool's own reader, with
// every check, takes from the output's grid records exactly the values their
// 36-column prefixes show (indices counted from 0, YDX, YDY, height), each
// record's rest from column 37 is the input's, and the header records are
// the input's. Shared by the end-to-end tests and the run fuzzer.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/zahleingabe.h"
#include "records/laufzeitfehler.h"
#include "records/satzdatei.h"
#include "records/textsatz.h"
#include "run/laufende.h"
#include "smoothing/gitterfelder.h"
#include "topo/topleser.h"

namespace rueckweg {

inline std::vector<std::string> Saetze(const std::string& pfad) {
  std::vector<std::string> saetze;
  Eingabedatei datei;
  if (!datei.oeffne(pfad)) return saetze;
  std::string_view satz;
  while (datei.naechsterSatz(satz) == Satzstatus::Da) saetze.emplace_back(satz);
  return saetze;
}

// Column a to b (from 1) of satz, read as the prefix alone shows it.
inline std::string_view Spalten(std::string_view satz, std::size_t a, std::size_t b) {
  if (satz.size() < a) return {};
  return satz.substr(a - 1, b - a + 1);
}

}  // namespace rueckweg

// Empty when the output at ausgabe reads back as written from the input at
// eingabe; else what differs.
inline std::string PruefeRueckweg(const std::string& eingabe, const std::string& ausgabe) {
  using namespace rueckweg;
  Gitterfelder felder;
  Topkopf kopf;
  try {
    Topleser leser(ausgabe);
    const Topgroessen g = leser.leseGroessen();
    if (ErzeugeGitterfelder(felder, g.Nx - 2, g.Ny - 2, g.Nz, 0)) return "the output's grid takes too much memory";
    kopf = leser.leseRest(felder, {});
  } catch (const Laufzeitfehler& fehler) {
    return "the output does not read back: " + Diagnose(fehler);
  }

  const std::vector<std::string> ein = Saetze(eingabe), aus = Saetze(ausgabe);
  const auto breite = static_cast<std::size_t>(felder.Nx) + 4;
  const std::size_t anzahl = breite * (static_cast<std::size_t>(felder.Ny) + 4);
  const auto kopfzeilen = static_cast<std::size_t>(kopf.nKopfzeilen);
  if (aus.size() != kopfzeilen + anzahl)
    return "the output holds " + std::to_string(aus.size()) + " records, not " +
           std::to_string(kopfzeilen + anzahl);
  if (ein.size() < aus.size()) return "the input is shorter than the output";
  for (std::size_t n = 0; n < kopfzeilen; ++n)
    if (aus[n] != OhneEndblanks(ein[n])) return "header record " + std::to_string(n + 1) + " differs";

  for (std::size_t k = 0; k < anzahl; ++k) {
    const std::string_view satz = aus[kopfzeilen + k], quelle = ein[kopfzeilen + k];
    const std::string ort = "grid record " + std::to_string(kopfzeilen + k + 1) + ": ";
    const std::string_view rest = satz.size() > 36 ? satz.substr(36) : std::string_view();
    const std::string_view quellrest = quelle.size() > 36 ? OhneEndblanks(quelle.substr(36)) : "";
    if (rest != quellrest) return ort + "the rest from column 37 differs from the input's";

    std::int32_t ix = -1, iy = -1;
    float ydx = 0, ydy = 0, h = 0;
    Zahlfehler f{};
    if (!LeseGanzzahl(Spalten(satz, 1, 4), ix, f) || !LeseGanzzahl(Spalten(satz, 5, 8), iy, f) ||
        !LeseReal(Spalten(satz, 10, 18), ydx, f) || !LeseReal(Spalten(satz, 20, 28), ydy, f) ||
        !LeseReal(Spalten(satz, 30, 36), h, f))
      return ort + "its prefix does not read on its own";
    if (static_cast<std::size_t>(ix) != k % breite || static_cast<std::size_t>(iy) != k / breite)
      return ort + "its indices are not those of its place";
    const auto gleich = [](float a, float b) {
      return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    if (!gleich(ydx, felder.YDX.data()[k]) || !gleich(ydy, felder.YDY.data()[k]) ||
        !gleich(h, felder.H.data()[k]))
      return ort + "the reader takes other values than its prefix shows";
  }
  return {};
}
