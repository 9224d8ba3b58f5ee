/*
 * Builds the report as one HTML page: three maps with colour scales, a table of the run, the
 * bands' table and four line plots, with the pictures embedded as data URIs. BerichtAlsSeite makes
 * a Seite and calls its baue, which first gathers the changes, then places the maps, then writes
 * the rest below them. The heights before the smoothing come from two objects that must be made
 * before it runs: Seitenvorlage holds the finished map, Kragenbild the collar and the halo. The
 * maps share one Kartenmass, and their rows run from north to south, against the storage order.
 */
#include "run/berichtsseite.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "records/anzeige.h"
#include "run/png.h"
#include "system/rechner.h"
#include "system/unterbrechung.h"

namespace {

using Farbe = std::array<std::uint8_t, 3>;

constexpr Farbe kKeineZahl = {128, 128, 128};  // a height or change that is no number

// A colour scale: colours at evenly spaced stops, linear between them.
struct Skala {
  // Only a view of a colour table, which must outlive the scale and needs at least two stops,
  // since bei always mixes two neighbours.
  std::span<const Farbe> stufen;
  // With five stops, 0.6 becomes 2.4: k = 2 and t = 0.4, so four tenths of the way from the third
  // colour to the fourth. At 1 the position is 4, but k is held at 3 with t = 1, which gives the
  // last colour without reading past the table. NaN has to be caught first, as it passes through
  // the clamp and has no valid integer value.
  Farbe bei(double anteil) const {
    if (std::isnan(anteil)) return kKeineZahl;
    anteil = std::clamp(anteil, 0.0, 1.0) * static_cast<double>(stufen.size() - 1);
    const auto k = std::min(static_cast<std::size_t>(anteil), stufen.size() - 2);
    const double t = anteil - static_cast<double>(k);
    Farbe f;
    for (int c = 0; c < 3; ++c)
      f[c] = static_cast<std::uint8_t>(std::lround(stufen[k][c] + t * (stufen[k + 1][c] - stufen[k][c])));
    return f;
  }
};

// Heights from low green over yellow and brown to high white; changes from
// lowered blue over white (none) to raised red.
constexpr Farbe kGelaende[] = {{26, 79, 42}, {79, 143, 58}, {201, 180, 88}, {140, 90, 60}, {242, 242, 242}};
constexpr Farbe kAenderung[] = {{33, 102, 172}, {146, 197, 222}, {247, 247, 247}, {244, 165, 130}, {178, 24, 43}};

// A value's place on a scale from lo to hi, 0 to 1.
double Anteil(double wert, double lo, double hi) { return hi > lo ? (wert - lo) / (hi - lo) : 0.5; }

// Single quotes stay as they are, so the result fits text between tags and attributes in double
// quotes, not attributes in single ones.
std::string Html(std::string_view text) {
  std::string aus;
  for (const char c : text) {
    switch (c) {
      case '&': aus += "&amp;"; break;
      case '<': aus += "&lt;"; break;
      case '>': aus += "&gt;"; break;
      case '"': aus += "&quot;"; break;
      default: aus += c;
    }
  }
  return aus;
}

// The dash stands for any value that is not finite. The buffer holds the largest float with six
// decimals, 46 characters; snprintf would cut a longer text.
std::string Zahl(double wert, int stellen) {
  if (!std::isfinite(wert)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", stellen, wert);
  return text;
}

std::string Ganz(std::int64_t wert) { return std::to_string(wert); }

// The mean height of the points of each pixel; no number where one is none.
std::vector<double> Mittelkarte(const Kartenmass& m, const Feld& h) {
  std::vector<double> pixel(static_cast<std::size_t>(m.breite * m.hoehe), 0);
  const float* punkt = h.data();
  for (std::int64_t b = 0; b < m.zeilen; ++b, punkt += m.spalten) {
    // Storage begins in the south, the picture in the north. With 7 rows and f = 3, stored rows 6,
    // 5, 4 go to pixel row 0, rows 3, 2, 1 to pixel row 1 and row 0 to pixel row 2. The division
    // must come before the multiplication, as it rounds down to a whole pixel row.
    double* zeile = pixel.data() + (m.zeilen - 1 - b) / m.f * m.breite;
    for (std::int64_t px = 0, a = 0; px < m.breite; ++px) {
      double summe = 0;
      // The index a runs on from pixel to pixel; the last one ends at the grid's edge and may hold
      // fewer than f columns. One NaN makes the whole sum NaN.
      for (const std::int64_t ende = std::min(a + m.f, m.spalten); a < ende; ++a) summe += punkt[a];
      zeile[px] += summe;
    }
  }
  for (std::int64_t py = 0; py < m.hoehe; ++py) {
    // The last pixel row and column may cover fewer points: with 7 rows and f = 3, pixel row 2 has
    // min(3, 7 - 6) = 1. Dividing by the full f * f would make the heights at the edge too low.
    const std::int64_t hoch = std::min(m.f, m.zeilen - py * m.f);
    for (std::int64_t px = 0; px < m.breite; ++px)
      pixel[static_cast<std::size_t>(py * m.breite + px)] /=
          static_cast<double>(hoch * std::min(m.f, m.spalten - px * m.f));
  }
  return pixel;
}

// Expects three bytes per pixel, rows from the top. Embedding the picture keeps the page a single
// file.
std::string Bildquelle(const std::vector<std::uint8_t>& rgb, std::int64_t breite, std::int64_t hoehe) {
  return "data:image/png;base64," + AlsBase64(AlsPng(rgb, static_cast<int>(breite), static_cast<int>(hoehe)));
}

// Round numbers for an axis from lo to hi: 1, 2 or 5 times a power of ten
// apart, and the decimals they need; counted, so that no range can make
// the walk along them endless.
struct Teilung {
  double erste, schritt;
  int stellen, anzahl;
  // Multiplied out from the first value, so that rounding errors do not add up from mark to mark.
  double wert(int s) const { return erste + s * schritt; }
};
Teilung Achsenteilung(double lo, double hi, int ziel) {
  // An empty range has no width to divide, and the logarithm below needs a number above 0.
  const double roh = hi > lo ? (hi - lo) / ziel : 1;
  const double zehner = std::pow(10.0, std::floor(std::log10(roh)));
  // For 3 to 47 with ziel = 5, roh is 8.8 and zehner 1; 8.8 is above 7.5, so the step is 10. The
  // first mark is then 10 and n = floor(3.7) + 1 = 4, for the marks 10, 20, 30 and 40.
  const double schritt = roh / zehner < 1.5 ? zehner : roh / zehner < 3.5 ? 2 * zehner : roh / zehner < 7.5 ? 5 * zehner : 10 * zehner;
  // The 1e-9 keeps a mark that falls on hi itself, should rounding put the quotient just below a
  // whole number.
  const double erste = std::ceil(lo / schritt) * schritt, n = std::floor((hi - erste) / schritt + 1e-9) + 1;
  // A step of 0.2 has the logarithm -0.7, rounded down to -1, and so needs one decimal; steps of 1
  // or more need none. A count that is not finite must not be cast to int and gives no marks.
  return {erste, schritt, std::max(0, -static_cast<int>(std::floor(std::log10(schritt)))),
          std::isfinite(n) ? static_cast<int>(std::clamp(n, 0.0, 4.0 * ziel)) : 0};
}

class Seite {
 public:
  // Keeps references to the arguments, which must outlive the object. The fields after the
  // smoothing must have the same grid as the one the template was made from, as its Kartenmass is
  // used to walk them.
  Seite(const Glaettungsbericht& bericht, const Seitenangaben& angaben, const Gitterfelder& nachher,
        const Kragenbild& vorher, const Seitenvorlage& vorlage)
      : bericht_(bericht), angaben_(angaben), nachher_(nachher), vorher_(vorher), vorlage_(vorlage),
        mass_(nachher.mass()), karte_(vorlage.mass()) {}

  std::string baue() {
    // Comes first: the maps need aenderung_ and groesste_, the plots need linien_.
    sammleAenderungen();
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Kragenglaetter: what the smoothing did</title>\n<style>\n"
        "body{margin:0;font:14px/1.4 sans-serif;color:#222;background:#fff}\n"
        "h1{position:absolute;left:16px;top:0;margin:0;height:36px;line-height:36px;font-size:20px;overflow:hidden}\n"
        ".titel{position:absolute;height:20px;line-height:20px;margin:0;font-weight:bold;white-space:nowrap}\n"
        ".karte,.balken{position:absolute;image-rendering:pixelated;image-rendering:crisp-edges}\n"
        ".marke{position:absolute;font-size:12px;line-height:12px;white-space:nowrap}\n"
        ".marke::before{content:\"\";display:inline-block;width:6px;margin-right:4px;border-top:1px solid #222;"
        "vertical-align:middle}\n"
        "table{border-collapse:collapse;margin:8px 0 16px}td,th{border:1px solid #bbb;padding:2px 8px;text-align:right}\n"
        "th{background:#eee}td:first-child,th:first-child{text-align:left}\n"
        "</style>\n</head>\n<body>\n<h1>Kragenglaetter: what the smoothing did</h1>\n";
    html += karten();
    // The maps are placed absolutely and take up no room in the page's flow, so the rest has to be
    // put below them by unten_, which karten has just set.
    html += "<div style=\"position:absolute;left:16px;top:" + Ganz(unten_) + "px;width:1100px\">\n";
    html += angaben();
    html += tabelle();
    html += profile();
    html += "</div>\n</body>\n</html>\n";
    return html;
  }

 private:
  // The three maps one under the other, with their scales. The heights'
  // share one scale; the change's is as wide below 0 as above.
  std::string karten() {
    const std::vector<double>& vorher = vorlage_.pixel();
    const std::vector<double> nachher = Mittelkarte(karte_, nachher_.H);
    const std::vector<double>& aenderung = aenderung_;
    // Without any change the scale still gets a width, -1 to 1, and the map shows its middle
    // colour.
    const double groesste = groesste_ > 0 ? groesste_ : 1;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto* karte : {&vorher, &nachher})
      for (const double h : *karte)
        if (std::isfinite(h)) lo = std::min(lo, h), hi = std::max(hi, h);
    // No pixel had a finite height, so the infinities from the start are still there and must not
    // reach the scale.
    if (lo > hi) lo = hi = 0;
    // The entries point to the pixel vectors, among them the local nachher, so the threads that
    // read them have to be joined before this method returns.
    Karte karten[] = {
        {"vorher", "Heights before the smoothing (m)", &vorher, {kGelaende}, lo, hi, {}},
        {"nachher", "Heights after the smoothing (m)", &nachher, {kGelaende}, lo, hi, {}},
        {"aenderung",
         karte_.f > 1 ? "Change, after minus before (m); a pixel shows the largest of its points"
                      : "Change, after minus before (m)",
         &aenderung, {kAenderung}, -groesste, groesste, {}}};
    // The pictures encoded side by side, each on a thread of its own where
    // one can be had: the encoding is most of the page's cost.
    std::vector<std::thread> helfer;
    helfer.reserve(std::size(karten));  // no thread started that could not be kept
    std::atomic<bool> ohneSpeicher{false};
    // An exception that left a thread's function would end the program, so a lack of memory is
    // only noted here. Each call writes the quelle of its own map, which is why the flag alone has
    // to be atomic.
    const auto kodiere = [this, &ohneSpeicher](Karte& karte) {
      try {
        karte.quelle = quelle(karte);
      } catch (const std::bad_alloc&) {
        ohneSpeicher = true;
      }
    };
    // The first map is left out, as the calling thread encodes it itself after the helpers have
    // started.
    for (Karte& karte : std::span(karten).subspan(1)) {
      Unterbrechungssperre sperre;  // only the run's own thread takes an interruption's signals
      try {
        helfer.push_back(StarteThread([&kodiere, &karte] { kodiere(karte); }));
      } catch (const std::exception&) {  // no thread, or no memory for its start: here
        kodiere(karte);
      }
    }
    kodiere(karten[0]);
    for (std::thread& t : helfer) t.join();
    // Thrown only after the joins: destroying a std::thread that is still joinable would end the
    // program.
    if (ohneSpeicher) throw std::bad_alloc();
    std::string html;
    // Starts below the 36 pixel heading; each call of karte moves oben on to the place of the next
    // map.
    std::int64_t oben = 44;
    // Needs this->, since the loop variable hides the method of the same name.
    for (const Karte& karte : karten) html += this->karte(karte, oben);
    unten_ = oben;
    return html;
  }

  struct Karte {
    const char* id;
    const char* titel;
    const std::vector<double>* pixel;
    Skala skala;
    double lo, hi;
    std::string quelle;  // the picture as a data URI
  };

  std::string quelle(const Karte& karte) const {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(karte.pixel->size() * 3);
    for (const double p : *karte.pixel) {
      // NaN is tested before Anteil is called, because with lo equal to hi that returns 0.5 for
      // any value and would give a missing height an ordinary colour.
      const Farbe f = std::isnan(p) ? kKeineZahl : karte.skala.bei(Anteil(p, karte.lo, karte.hi));
      rgb.insert(rgb.end(), f.begin(), f.end());
    }
    return Bildquelle(rgb, karte_.breite, karte_.hoehe);
  }

  std::string karte(const Karte& karte, std::int64_t& oben) const {
    const char* const id = karte.id;
    const char* const titel = karte.titel;
    // Sizes on the page: each map pixel is drawn s pixels wide and high.
    const std::int64_t links = 16, breite = karte_.breite * karte_.s, hoehe = karte_.hoehe * karte_.s;
    const std::int64_t bildOben = oben + 24;
    std::string html = "<p class=\"titel\" style=\"left:16px;top:" + Ganz(oben) + "px\">" + titel + "</p>\n";
    // The data attributes carry what is needed to get from a place on the page back to the grid:
    // the picture's corner, its scale, the points per pixel and both sizes.
    html += "<img class=\"karte\" id=\"" + std::string(id) + "\" alt=\"" + titel + "\" src=\"" +
            karte.quelle + "\" style=\"left:" + Ganz(links) + "px;top:" +
            Ganz(bildOben) + "px;width:" + Ganz(breite) + "px;height:" + Ganz(hoehe) + "px\" data-links=\"" +
            Ganz(links) + "\" data-oben=\"" + Ganz(bildOben) + "\" data-massstab=\"" + Ganz(karte_.s) +
            "\" data-punkte-je-pixel=\"" + Ganz(karte_.f) + "\" data-spalten=\"" + Ganz(karte_.breite) +
            "\" data-zeilen=\"" + Ganz(karte_.hoehe) + "\" data-gitter-spalten=\"" + Ganz(karte_.spalten) +
            "\" data-gitter-zeilen=\"" + Ganz(karte_.zeilen) + "\">\n";
    html += kragenrand(links, bildOben);
    html += balken(id, karte.skala, karte.lo, karte.hi, links + breite + 16, bildOben, hoehe);
    // The 120 is the least height balken gives its scale; the two must agree, or the next title
    // would run into the scale of a low map.
    oben = bildOben + std::max<std::int64_t>(hoehe, 120) + 24;
    return html;
  }

  // The collar's inner edge: the core's outline, from its first to its
  // last point, on the map's pixels.
  std::string kragenrand(std::int64_t links, std::int64_t oben) const {
    const std::int32_t K = bericht_.K, Nx = nachher_.Nx, Ny = nachher_.Ny;
    // A collar that covers the whole interior leaves no core to outline.
    if (Nx - 2 * K <= 0 || Ny - 2 * K <= 0) return {};
    // Stored columns K+2 ... Nx-K+1, and rows from the north as the map has them.
    const double f = static_cast<double>(karte_.f), s = static_cast<double>(karte_.s);
    // The right edge is one column further than the last point, so that this point lies inside.
    // With Nx = Ny = 20, K = 4, f = 1 and s = 2 the outline goes from 12 to 36 in both directions.
    // The division is done in double, so with several points per pixel the line may fall within a
    // pixel.
    const double x0 = (K + 2) / f * s, x1 = (Nx - K + 2) / f * s;
    const double y0 = (static_cast<double>(karte_.zeilen) - 1 - (Ny - K + 1)) / f * s;
    const double y1 = (static_cast<double>(karte_.zeilen) - (K + 2)) / f * s;
    char text[512];
    std::snprintf(text, sizeof text,
                  "<svg class=\"karte\" style=\"left:%lldpx;top:%lldpx\" width=\"%lld\" height=\"%lld\">"
                  "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" stroke=\"#000\" "
                  "stroke-width=\"1\" stroke-dasharray=\"4 3\"><title>the collar's inner edge</title></rect></svg>\n",
                  static_cast<long long>(links), static_cast<long long>(oben),
                  static_cast<long long>(karte_.breite * karte_.s), static_cast<long long>(karte_.hoehe * karte_.s),
                  x0, y0, x1 - x0, y1 - y0);
    return text;
  }

  // The scale beside a map: the colours from hi at the top to lo at the
  // bottom, with round values marked.
  std::string balken(const char* id, Skala skala, double lo, double hi, std::int64_t links, std::int64_t oben,
                     std::int64_t hoehe) const {
    hoehe = std::max<std::int64_t>(hoehe, 120);
    constexpr int kStufen = 256;
    std::vector<std::uint8_t> rgb;
    for (int r = 0; r < kStufen; ++r) {
      // Row 0 gets the share 1 and so the colour of hi, row 255 the share 0 and that of lo. The
      // picture is one pixel wide and stretched by its style.
      const Farbe f = skala.bei(1 - static_cast<double>(r) / (kStufen - 1));
      rgb.insert(rgb.end(), f.begin(), f.end());
    }
    std::string html = "<img class=\"balken\" id=\"" + std::string(id) + "-skala\" alt=\"colour scale\" src=\"" +
                       Bildquelle(rgb, 1, kStufen) + "\" style=\"left:" + Ganz(links) + "px;top:" + Ganz(oben) +
                       "px;width:20px;height:" + Ganz(hoehe) + "px\" data-links=\"" + Ganz(links) +
                       "\" data-oben=\"" + Ganz(oben) + "\" data-hoehe=\"" + Ganz(hoehe) + "\" data-min=\"" +
                       Zahl(lo, 6) + "\" data-max=\"" + Zahl(hi, 6) + "\">\n";
    const Teilung t = Achsenteilung(lo, hi, 6);
    for (int s = 0; s < t.anzahl; ++s) {
      const double wert = t.wert(s);
      // Runs against the scale's share, as page coordinates grow downwards: hi lies at oben, lo at
      // oben + hoehe. The label is put 6 pixels higher, half its line height, so that its tick
      // meets the value.
      const double y = static_cast<double>(oben) + (1 - Anteil(wert, lo, hi)) * static_cast<double>(hoehe);
      // A mark meant to be 0 can come out as a tiny negative number or as minus zero, which would
      // print as -0; anything far below one step is therefore shown as 0.
      html += "<span class=\"marke\" style=\"left:" + Ganz(links + 26) + "px;top:" + Zahl(y - 6, 1) + "px\">" +
              Zahl(std::fabs(wert) < t.schritt * 1e-9 ? 0 : wert, t.stellen) + "</span>\n";
    }
    return html;
  }

  std::string angaben() const {
    std::string html = "<h2>The run</h2>\n<table>\n";
    const auto zeile = [&](const char* was, const std::string& wert) {
      html += "<tr><td>" + std::string(was) + "</td><td>" + wert + "</td></tr>\n";
    };
    // File names can hold characters such as & or <, so they go through Html before they enter the
    // page.
    zeile("input topography file", Html(ZeigeDateinamen(angaben_.eingabe)));
    zeile("output topography file", Html(ZeigeDateinamen(angaben_.ausgabe)));
    zeile("collar width K", Ganz(angaben_.K));
    zeile("smoothing passes P", Ganz(angaben_.P));
    zeile("Nx, Ny, Nz of the size record", Ganz(angaben_.Nx) + ", " + Ganz(angaben_.Ny) + ", " + Ganz(angaben_.Nz));
    zeile("stored grid points (halo included)",
          Ganz(mass_.breite) + " &#215; " + Ganz(mass_.punkte / mass_.breite) + " = " + Ganz(mass_.punkte));
    return html + "</table>\n";
  }

  // The report's table, the numbers as the text report shows them.
  std::string tabelle() const {
    std::string html =
        "<h2>What the smoothing did</h2>\n<p>The corner squares count with south and north. Indices as the output "
        "file numbers its points.</p>\n<table id=\"bericht\">\n<tr><th>band</th><th>points</th><th>largest "
        "change (m)</th><th>at x</th><th>at y</th><th>mean change (m)</th><th>2&#916;x wave before</th>"
        "<th>after</th><th>reduction</th></tr>\n";
    const auto zeile = [&](const Bandbericht& b, bool welle) {
      const bool leer = b.punkte == 0;
      // The same formula as Minderung in bericht.cpp, which is local to that file; a change has to
      // be made in both, or page and text report will differ. The halo has no wave and so no
      // reduction.
      const double minderung =
          welle && b.welleVorher > 0 ? 100 * (b.welleVorher - b.welleNachher) / b.welleVorher : NAN;
      html += "<tr id=\"" + std::string(b.name) + "\"><td>" + b.name + "</td><td>" + Ganz(b.punkte) + "</td><td>" +
              Zahl(b.groessteAenderung, 3) + "</td><td>" + (leer ? "-" : Ganz(b.x)) + "</td><td>" +
              (leer ? "-" : Ganz(b.y)) + "</td><td>" + Zahl(b.mittlereAenderung, 3) + "</td><td>" +
              (welle ? Zahl(b.welleVorher, 3) : "-") + "</td><td>" + (welle ? Zahl(b.welleNachher, 3) : "-") +
              "</td><td>" + (std::isfinite(minderung) ? Zahl(minderung, 1) + " %" : "-") + "</td></tr>\n";
    };
    for (const Bandbericht& b : bericht_.baender) zeile(b, true);
    zeile(bericht_.halo, false);
    const char* innen = bericht_.innenPunkte == 0 ? "-" : bericht_.innenUnveraendert ? "0.000" : "changed";
    // Three cells and one that spans six make up the nine columns of the table.
    html += "<tr id=\"interior\"><td>interior</td><td>" + Ganz(bericht_.innenPunkte) + "</td><td>" + innen +
            "</td><td colspan=\"6\">" + (bericht_.innenPunkte > 0 && bericht_.innenUnveraendert ? "untouched" : "") +
            "</td></tr>\n</table>\n";
    return html;
  }

  // The lines next to the halo at each boundary (d = 1), along which the
  // page plots the heights.
  struct Linie {
    const char* name;
    bool zeile;
    // The field index that stays the same along the line: j for a row, i for a column.
    std::int32_t fest;
    std::vector<double> vorher, nachher;
  };

  // In one pass over the collar and the halo, the only points the smoothing
  // changes: the change's map, and the lines' heights before.
  void sammleAenderungen() {
    const std::int32_t Nx = nachher_.Nx, Ny = nachher_.Ny;
    linien_[0] = {"south", true, 1, {}, {}};
    linien_[1] = {"north", true, Ny, {}, {}};
    linien_[2] = {"west", false, 1, {}, {}};
    linien_[3] = {"east", false, Nx, {}, {}};
    // Both series start with the heights after the smoothing. The walk below then puts the old
    // heights in; a point it does not report was not changed, so its new height is also its old
    // one.
    for (Linie& l : linien_) {
      const std::int32_t n = l.zeile ? Nx : Ny;
      for (std::int32_t t = 1; t <= n; ++t) l.nachher.push_back(l.zeile ? nachher_.H(t, l.fest) : nachher_.H(l.fest, t));
      l.vorher = l.nachher;
    }
    // Core points are never reported, so their pixels keep this 0, unless a collar point shares
    // the pixel.
    aenderung_.assign(static_cast<std::size_t>(karte_.breite * karte_.hoehe), 0);
    vorher_.fuerJedeAenderung(nachher_, [&](std::int32_t i, std::int32_t j, double vorher, double d) {
      // Field index (i, j) is stored point (i + 1, j + 1).
      const std::int64_t px = (std::int64_t{i} + 1) / karte_.f, py = (karte_.zeilen - 2 - j) / karte_.f;
      double& p = aenderung_[static_cast<std::size_t>(py * karte_.breite + px)];
      // Unlike the height maps, which show means, a pixel keeps the change of largest size with
      // its sign: -3 replaces 2, and 2 does not replace -3. NaN replaces any number and is itself
      // never replaced.
      if (!std::isnan(p) && (std::isnan(d) || std::fabs(d) > std::fabs(p))) p = d;
      // Finite changes alone set the width of the colour scale; an infinite one would make it
      // useless.
      if (std::isfinite(d)) groesste_ = std::max(groesste_, std::fabs(d));
      // No stop at the first match, as a corner point lies on two lines: (1, 1) belongs to south
      // and west. Halo points on a line's extension fail the range test on entlang.
      for (Linie& l : linien_) {
        const std::int32_t auf = l.zeile ? j : i, entlang = l.zeile ? i : j;
        if (auf == l.fest && entlang >= 1 && entlang <= static_cast<std::int32_t>(l.vorher.size()))
          l.vorher[static_cast<std::size_t>(entlang - 1)] = vorher;
      }
    });
  }

  // The heights along the line next to the halo at each boundary, before
  // as the collar was.
  std::string profile() const {
    std::string html = "<h2>Along each boundary, next to the halo (d = 1)</h2>\n";
    // The output numbers points one higher than the field index, so the southern line is called
    // row 2.
    for (const Linie& l : linien_) html += profil(l.name, l.zeile, l.fest + 1, l.vorher, l.nachher);
    return html;
  }

  std::string profil(const char* name, bool zeile, std::int32_t fest, const std::vector<double>& vorher,
                     const std::vector<double>& nachher) const {
    // Width and height of the plot and its left, right, upper and lower margins, which leave 910
    // by 184 pixels for the lines. The svg tag below repeats 1000 and 260 as text and must be
    // changed along with them.
    constexpr double kB = 1000, kH = 260, kL = 70, kR = 20, kO = 34, kU = 42;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto* reihe : {&vorher, &nachher})
      for (const double h : *reihe)
        if (std::isfinite(h)) lo = std::min(lo, h), hi = std::max(hi, h);
    if (lo > hi) lo = hi = 0;
    // Five percent of air above and below; a flat line gets 1 m on either side, so that it runs
    // through the middle.
    const double rand = hi > lo ? (hi - lo) * 0.05 : 1;
    lo -= rand;
    hi += rand;
    // Along the line, as the output numbers the points: from 2 on.
    const double n = static_cast<double>(vorher.size()), erster = 2, letzter = erster + n - 1;
    // The first point lies at 70, the last at 980. A line of a single point has no length to
    // divide by and is put in the middle.
    const auto px = [&](double v) { return kL + (n > 1 ? (v - erster) / (n - 1) : 0.5) * (kB - kL - kR); };
    const auto py = [&](double h) { return kO + (1 - Anteil(h, lo, hi)) * (kH - kO - kU); };
    char text[256];
    std::string svg = "<svg id=\"profil-" + std::string(name) + "\" width=\"1000\" height=\"260\" "
                      "viewBox=\"0 0 1000 260\" role=\"img\">\n";
    std::snprintf(text, sizeof text, "<text x=\"%g\" y=\"20\" font-weight=\"bold\">%s boundary: %s %d</text>\n", kL,
                  name, zeile ? "row y =" : "column x =", fest);
    svg += text;
    // Axes, and their round values.
    std::snprintf(text, sizeof text, "<path d=\"M%g %gV%gH%g\" fill=\"none\" stroke=\"#222\"/>\n", kL, kO, kH - kU,
                  kB - kR);
    svg += text;
    // Each strich leaves its mark in the shared buffer text, which is added right after the call
    // and then overwritten by the next.
    const auto striche = [&](const Teilung& t, const auto& strich) {
      for (int s = 0; s < t.anzahl; ++s) {
        strich(t.wert(s), Zahl(t.wert(s), t.stellen).c_str());
        svg += text;
      }
    };
    striche(Achsenteilung(lo, hi, 5), [&](double h, const char* marke) {
      std::snprintf(text, sizeof text,
                    "<path d=\"M%g %.2fH%g\" stroke=\"#ddd\"/><text x=\"%g\" y=\"%.2f\" text-anchor=\"end\" "
                    "font-size=\"12\">%s</text>\n",
                    kL, py(h), kB - kR, kL - 6, py(h) + 4, marke);
    });
    striche(Achsenteilung(erster, letzter, 10), [&](double v, const char* marke) {
      std::snprintf(text, sizeof text,
                    "<path d=\"M%.2f %gv5\" stroke=\"#222\"/><text x=\"%.2f\" y=\"%g\" text-anchor=\"middle\" "
                    "font-size=\"12\">%s</text>\n",
                    px(v), kH - kU, px(v), kH - kU + 18, marke);
    });
    std::snprintf(text, sizeof text,
                  "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\" font-size=\"12\">%s, as the output numbers the "
                  "points</text>\n<text x=\"14\" y=\"%g\" font-size=\"12\" transform=\"rotate(-90 14 %g)\" "
                  "text-anchor=\"middle\">height (m)</text>\n",
                  (kL + kB - kR) / 2, kH - 6, zeile ? "x" : "y", (kO + kH - kU) / 2, (kO + kH - kU) / 2);
    svg += text;
    // The lines, broken where a height is no number; a line of more points
    // than the plot has pixels shows the lowest and the highest of each
    // pixel's points, so that a wave too fine to draw shows its band.
    const auto linie = [&](const std::vector<double>& reihe, const char* stil) {
      std::string d;
      bool neu = true;
      const auto punkt = [&](double v, double h) {
        std::snprintf(text, sizeof text, "%s%.2f %.2f", neu ? "M" : "L", px(v), py(h));
        d += text;
        neu = false;
      };
      const std::size_t spalten = static_cast<std::size_t>(kB - kL - kR);
      // Up to 1820 points, two per pixel column, are drawn one by one; beyond that each column
      // holds at least two points, so none is empty.
      if (reihe.size() <= 2 * spalten) {
        for (std::size_t t = 0; t < reihe.size(); ++t) {
          if (std::isfinite(reihe[t])) punkt(erster + static_cast<double>(t), reihe[t]);
          else neu = true;
        }
      } else {
        for (std::size_t spalte = 0; spalte < spalten; ++spalte) {
          // With 4550 points each column takes five: column 0 has the indices 0 to 4. Multiplying
          // before dividing spreads an uneven rest over the columns without gaps or overlaps.
          const std::size_t von = spalte * reihe.size() / spalten, bis = (spalte + 1) * reihe.size() / spalten;
          double tief = std::numeric_limits<double>::infinity(), hoch = -tief;
          for (std::size_t t = von; t < bis; ++t)
            if (std::isfinite(reihe[t])) tief = std::min(tief, reihe[t]), hoch = std::max(hoch, reihe[t]);
          if (tief > hoch) {
            neu = true;
            continue;
          }
          // The middle of the column's points: indices 0 to 4 are the output's 2 to 6, and 2 + (0
          // + 5 - 1) / 2 = 4.
          const double v = erster + static_cast<double>(von + bis - 1) / 2;
          punkt(v, tief);
          punkt(v, hoch);
        }
      }
      return "<path d=\"" + d + "\" fill=\"none\" " + stil + "/>\n";
    };
    // Drawn first, so that the line after the smoothing lies on top and covers it where both
    // agree.
    svg += linie(vorher, "stroke=\"#888\" stroke-width=\"1.5\" stroke-dasharray=\"5 3\"");
    svg += linie(nachher, "stroke=\"#1f5fbf\" stroke-width=\"1.5\"");
    // The legend takes about 226 of the buffer's 256 bytes; a much longer text would be cut off in
    // the middle of a tag.
    std::snprintf(text, sizeof text,
                  "<g font-size=\"12\"><path d=\"M%g 14h24\" stroke=\"#888\" stroke-width=\"1.5\" "
                  "stroke-dasharray=\"5 3\"/><text x=\"%g\" y=\"18\">before</text><path d=\"M%g 14h24\" "
                  "stroke=\"#1f5fbf\" stroke-width=\"1.5\"/><text x=\"%g\" y=\"18\">after</text></g>\n",
                  kB - 190, kB - 160, kB - 100, kB - 70);
    svg += text;
    return svg + "</svg>\n";
  }

  const Glaettungsbericht& bericht_;
  const Seitenangaben& angaben_;
  const Gitterfelder& nachher_;
  const Kragenbild& vorher_;
  const Seitenvorlage& vorlage_;
  // The stored grid's size, halo included, as the table of the run shows it.
  Gittermass mass_;
  const Kartenmass& karte_;
  std::vector<double> aenderung_;  // the change's map
  double groesste_ = 0;            // the largest change that is a number
  // South, north, west, east, filled by sammleAenderungen.
  Linie linien_[4];
  std::int64_t unten_ = 0;  // where the maps end on the page
};

}  // namespace

// Members are initialised in the order the class declares them, and here f needs spalten and
// zeilen, breite and hoehe need f, and s needs both. Were kKartenbreite 1000, a grid of 2500 by
// 1500 would get f = 3 and a map of 834 by 500 pixels. The scale s is a whole number, the largest
// that keeps the map within 960 by 480, but at least 1, so this map would be shown at its own
// size.
Kartenmass::Kartenmass(const Gittermass& gitter)
    : spalten(gitter.breite), zeilen(gitter.punkte / gitter.breite),
      f(std::max<std::int64_t>(1, (std::max(spalten, zeilen) + kKartenbreite - 1) / kKartenbreite)),
      breite((spalten + f - 1) / f), hoehe((zeilen + f - 1) / f),
      s(std::max<std::int64_t>(1, std::min(960 / breite, 480 / hoehe))) {}

// Has to be made before the smoothing, as it reads the heights at once. It keeps just the pixels'
// means, so the page needs no second copy of the whole field. mass_ must be declared before
// pixel_, which is computed from it.
Seitenvorlage::Seitenvorlage(const Gitterfelder& vorher) : mass_(vorher.mass()), pixel_(Mittelkarte(mass_, vorher.H)) {}

// The Seite lives only for this expression, so the references it holds stay valid throughout.
std::string BerichtAlsSeite(const Glaettungsbericht& bericht, const Seitenangaben& angaben,
                            const Gitterfelder& nachher, const Kragenbild& vorher, const Seitenvorlage& vorlage) {
  return Seite(bericht, angaben, nachher, vorher, vorlage).baue();
}
