// The report as one page of HTML that opens in any current browser and
// needs nothing from outside (no network, no script, no font): the control
// values, the grid's sizes and the report's table as text; three maps of
// the whole stored grid, halo included (the heights before and after, and
// the change), each with its colour scale in metres and the collar's inner
// edge marked; and for each boundary the heights along the line next to
// the halo (d = 1) before and after. The maps are PNG pictures in data
// URIs, the plots inline SVG.
//
// A map shows one pixel a point; a grid of more than kKartenbreite points a
// side is reduced so that each pixel covers f by f points: the heights'
// maps show their mean, the change's map the change largest in size, so
// that the largest change still shows. The maps' places on the page are
// fixed and written into their data- attributes (left, top, pixels, scale,
// points a pixel), so that a test can find a point in a screenshot.
//
// Nothing of it is made unless the page is asked for; then the heights'
// map before the smoothing is taken ahead (Seitenvorlage, one pass over
// the field), and the changes come from the report's Kragenbild, which
// holds the collar and the halo, the only points the smoothing changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/bericht.h"
#include "smoothing/gitterfelder.h"

// The most pixels a map has a side before it is reduced.
inline constexpr std::int64_t kKartenbreite = 1000;

// What the page tells beside the report: the control file's values and the
// sizes the size record gives.
struct Seitenangaben {
  std::string eingabe, ausgabe;  // the names as the run used them
  std::int32_t K = 0, P = 0;
  std::int32_t Nx = 0, Ny = 0, Nz = 0;
};

// A map's pixels over the stored grid, rows from the north down.
struct Kartenmass {
  explicit Kartenmass(const Gittermass& gitter);
  std::int64_t spalten, zeilen;  // stored points a row, rows
  std::int64_t f;                // points a pixel covers each way
  std::int64_t breite, hoehe;    // pixels
  std::int64_t s;                // screen pixels a map pixel
};

// The heights' map before the smoothing: each pixel the mean of its points.
class Seitenvorlage {
 public:
  explicit Seitenvorlage(const Gitterfelder& vorher);
  const Kartenmass& mass() const { return mass_; }
  const std::vector<double>& pixel() const { return pixel_; }

 private:
  Kartenmass mass_;
  std::vector<double> pixel_;
};

// The page, from the report, the fields after the smoothing, the collar as
// it was and the map taken ahead.
std::string BerichtAlsSeite(const Glaettungsbericht& bericht, const Seitenangaben& angaben,
                            const Gitterfelder& nachher, const Kragenbild& vorher, const Seitenvorlage& vorlage);
