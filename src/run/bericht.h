// The report of --report: what the smoothing did, band by band. The collar
// has four bands: south (rows 1 to K of the interior, next to the first
// grid row of the file), north (the last K rows), west (columns 1 to K) and
// east (the last K columns); the corner squares are counted once, with the
// south and north bands, so west and east span the rows between them. For
// each band: the largest change |Hmod - H| and where it is (the indices of
// the output file), the mean change, and the two-grid-interval wave along
// the band's rows (south, north) or columns (west, east) before and after:
// the mean of |h[i-1] - 2h[i] + h[i+1]| / 4 over the band, with the
// neighbours beyond a line's ends taken from the halo. And the interior
// (the core), whose largest change is 0, since the smoothing never touches
// it; the report checks that. And the halo, the two rows and columns of the
// stored grid around the interior points, which the smoothing fills from
// the nearest interior values after every pass: its largest and mean
// change. So the largest change of all rows is the largest of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "smoothing/gitterfelder.h"

struct Bandbericht {
  const char* name;
  std::int64_t punkte = 0;
  double groessteAenderung = 0;
  std::int32_t x = 0, y = 0;  // where it is, as the output file numbers the point
  double mittlereAenderung = 0;
  double welleVorher = 0, welleNachher = 0;
};

struct Glaettungsbericht {
  std::int32_t K = 0, P = 0;
  Bandbericht baender[4];
  Bandbericht halo{"halo"};  // no wave: the halo has no lines of its own
  std::int64_t innenPunkte = 0;
  bool innenUnveraendert = true;
};

// The heights of the collar and the halo and a checksum of the interior,
// taken before the smoothing: 4 bytes per collar and halo point beside the
// fields.
class Kragenbild {
 public:
  Kragenbild(const Gitterfelder& felder, std::int32_t K);

  // Every point of the collar and the halo, the only ones the smoothing
  // changes, with its height before and its change after minus before
  // (field indices).
  void fuerJedeAenderung(
      const Gitterfelder& nachher,
      const std::function<void(std::int32_t i, std::int32_t j, double vorher, double aenderung)>& tat) const;

  // The report, from the fields after the smoothing.
  Glaettungsbericht bericht(const Gitterfelder& felder, std::int32_t P) const;

 private:
  std::int32_t K_;
  std::vector<float> vorher_[4];
  std::vector<float> haloVorher_;
  double welleVorher_[4] = {};
  std::uint64_t innen_ = 0;
};

// The report as a table of text, and as one JSON object (keys in English,
// numbers as JSON numbers, null where a value is no number).
std::string BerichtAlsText(const Glaettungsbericht& bericht);
std::string BerichtAlsJson(const Glaettungsbericht& bericht);
