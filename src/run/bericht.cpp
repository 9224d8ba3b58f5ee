/*
 * Measures what the smoothing changed and writes the result as text or JSON. A Kragenbild built
 * from the fields before the smoothing keeps the old heights of the bands and the halo, the bands'
 * mean waves and a checksum of the core; after the smoothing its bericht walks the same points
 * again and compares. This works because both passes take their points from Form, FuerJedenPunkt
 * and FuerJedenHalopunkt in one fixed order, so that a running index finds each old height. NaN
 * stands for a value that does not exist.
 */
#include "run/bericht.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "records/inhaltssumme.h"

namespace {

// A band's points (i from i0 to i1, j from j0 to j1, the lowered sizes'
// indices) and whether its lines are rows.
struct Bandform {
  std::int32_t i0, i1, j0, j1;
  bool zeilen;
};

// With Nx = 10, Ny = 8 and K = 2, south has rows 1 and 2, north rows 7 and 8, and west and east
// have rows 3 to 6 of columns 1, 2 and 9, 10: 20 + 20 + 8 + 8 = 56 points, the interior's 80 less
// a core of 6 by 4. Where Ny is at most 2K, west and east end before they begin and have no
// points.
Bandform Form(int band, std::int32_t Nx, std::int32_t Ny, std::int32_t K) {
  switch (band) {
    case 0: return {1, Nx, 1, K, true};
    case 1: return {1, Nx, Ny - K + 1, Ny, true};
    case 2: return {1, K, K + 1, Ny - K, false};
    default: return {Nx - K + 1, Nx, K + 1, Ny - K, false};
  }
}

constexpr const char* kBandnamen[] = {"south", "north", "west", "east"};

// Every point of the band, rows one after the other.
template <typename Tat>
void FuerJedenPunkt(const Bandform& form, Tat tat) {
  for (std::int32_t j = form.j0; j <= form.j1; ++j)
    for (std::int32_t i = form.i0; i <= form.i1; ++i) tat(i, j);
}

// Every point of the halo: the stored grid's rows and columns outside the
// interior points 1 ... Nx by 1 ... Ny, in storage order.
template <typename Tat>
void FuerJedenHalopunkt(std::int32_t Nx, std::int32_t Ny, Tat tat) {
  for (std::int32_t j = -1; j <= Ny + 2; ++j)
    for (std::int32_t i = -1; i <= Nx + 2; ++i)
      if (i < 1 || i > Nx || j < 1 || j > Ny) tat(i, j);
}

// The largest and the mean change of points taken one after the other. A
// height that is no number makes the largest change none either, at the
// first point where that shows.
class Aenderungen {
 public:
  void nimm(double aenderung, std::int32_t i, std::int32_t j) {
    // The first point is taken whatever its change, so that a band in which nothing changed still
    // names a real place. Once the largest change is NaN, the test below keeps it and its place
    // for good.
    const bool groesser = anzahl_ == 0 || std::isnan(aenderung) || aenderung > groesste_;
    if (groesser && !std::isnan(groesste_)) {
      groesste_ = aenderung;
      x_ = i + 1;
      y_ = j + 1;
    }
    summe_ += aenderung;
    ++anzahl_;
  }
  // Without points both changes become NaN and x and y stay 0, so readers must look at punkte
  // before they show a place. Name and waves are left to the caller.
  void trageEin(Bandbericht& b) const {
    b.punkte = anzahl_;
    b.groessteAenderung = anzahl_ > 0 ? groesste_ : NAN;
    b.x = x_;
    b.y = y_;
    b.mittlereAenderung = anzahl_ > 0 ? summe_ / static_cast<double>(anzahl_) : NAN;
  }

 private:
  double groesste_ = 0, summe_ = 0;
  std::int32_t x_ = 0, y_ = 0;
  std::int64_t anzahl_ = 0;
};

// The two-grid-interval wave at a point, along its band's lines.
double Welle(const Feld& h, std::int32_t i, std::int32_t j, bool zeilen) {
  // Heights 10, 14, 10 give |10 - 28 + 10| / 4 = 2, the amplitude of a wave swinging between 10
  // and 14; an even slope gives 0. At the interior's edge one neighbour is a halo point, so the
  // halo must hold its values before this is called.
  const double mitte = h(i, j);
  const double a = zeilen ? h(i - 1, j) : h(i, j - 1), b = zeilen ? h(i + 1, j) : h(i, j + 1);
  return std::fabs(a - 2 * mitte + b) / 4;
}

// No mean of no points: NaN, shown as none.
double Mittel(double summe, std::int64_t anzahl) { return anzahl > 0 ? summe / static_cast<double>(anzahl) : NAN; }

// The interior's bytes, row by row, summed so that any change of a height
// shows.
std::uint64_t Innensumme(const Gitterfelder& f, std::int32_t K) {
  Inhaltssumme summe;
  const std::int64_t breite = std::int64_t{f.Nx} - 2 * K;
  // A negative width must not get further: cast to std::size_t it would become a huge length.
  if (breite <= 0) return summe.wert();
  // Field index i lies in stored column i + 1, so the core of a row starts at column K + 2. The
  // rows are fed one by one, as collar and halo points lie between them in storage.
  for (std::int32_t j = K + 1; j <= f.Ny - K; ++j)
    summe.fuettere(reinterpret_cast<const char*>(f.H.data() + (std::int64_t{j} + 1) * f.mass().breite + (K + 2)),
                   static_cast<std::size_t>(breite) * sizeof(float));
  return summe.wert();
}

// A number as JSON has it: the shortest form that reads back as the same
// double; null where it is none.
std::string Json(double zahl) {
  if (!std::isfinite(zahl)) return "null";
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, zahl).ptr};
}

// A wave of 2 that falls to 0.5 gives 75, one that grows gives a negative number. A mean of 0 or
// NaN fails the comparison, so there is no division by zero.
double Minderung(const Bandbericht& band) {
  return band.welleVorher > 0 ? 100 * (band.welleVorher - band.welleNachher) / band.welleVorher : NAN;
}

}  // namespace

Kragenbild::Kragenbild(const Gitterfelder& f, std::int32_t K) : K_(K) {
  for (int band = 0; band < 4; ++band) {
    const Bandform form = Form(band, f.Nx, f.Ny, K);
    double welle = 0;
    FuerJedenPunkt(form, [&](std::int32_t i, std::int32_t j) {
      vorher_[band].push_back(f.H(i, j));
      welle += Welle(f.H, i, j, form.zeilen);
    });
    welleVorher_[band] = Mittel(welle, static_cast<std::int64_t>(vorher_[band].size()));
  }
  FuerJedenHalopunkt(f.Nx, f.Ny, [&](std::int32_t i, std::int32_t j) { haloVorher_.push_back(f.H(i, j)); });
  innen_ = Innensumme(f, K);
}

Glaettungsbericht Kragenbild::bericht(const Gitterfelder& f, std::int32_t P) const {
  Glaettungsbericht bericht;
  bericht.K = K_;
  bericht.P = P;
  for (int band = 0; band < 4; ++band) {
    const Bandform form = Form(band, f.Nx, f.Ny, K_);
    Bandbericht& b = bericht.baender[band];
    b.name = kBandnamen[band];
    b.welleVorher = welleVorher_[band];
    Aenderungen aenderungen;
    double welle = 0;
    std::size_t k = 0;
    FuerJedenPunkt(form, [&](std::int32_t i, std::int32_t j) {
      aenderungen.nimm(std::fabs(static_cast<double>(f.H(i, j)) - vorher_[band][k++]), i, j);
      welle += Welle(f.H, i, j, form.zeilen);
    });
    // Has to come before the mean wave, which divides by the b.punkte set here.
    aenderungen.trageEin(b);
    b.welleNachher = Mittel(welle, b.punkte);
  }
  Aenderungen halo;
  std::size_t k = 0;
  FuerJedenHalopunkt(f.Nx, f.Ny, [&](std::int32_t i, std::int32_t j) {
    halo.nimm(std::fabs(static_cast<double>(f.H(i, j)) - haloVorher_[k++]), i, j);
  });
  halo.trageEin(bericht.halo);
  bericht.halo.welleVorher = bericht.halo.welleNachher = NAN;
  const std::int64_t innenBreite = std::int64_t{f.Nx} - 2 * K_, innenHoehe = std::int64_t{f.Ny} - 2 * K_;
  // Both sides are tested, since two negative ones would multiply to a positive count: Nx = Ny = 4
  // with K = 3 gives -2 times -2.
  bericht.innenPunkte = innenBreite > 0 && innenHoehe > 0 ? innenBreite * innenHoehe : 0;
  bericht.innenUnveraendert = Innensumme(f, K_) == innen_;
  return bericht;
}

// Reports south, north, west, east and then the halo. The fields must have the same Nx and Ny as
// those given to the constructor, or the index k no longer fits the stored heights.
void Kragenbild::fuerJedeAenderung(
    const Gitterfelder& f,
    const std::function<void(std::int32_t i, std::int32_t j, double vorher, double aenderung)>& tat) const {
  const auto melde = [&](std::int32_t i, std::int32_t j, double vorher) {
    tat(i, j, vorher, static_cast<double>(f.H(i, j)) - vorher);
  };
  for (int band = 0; band < 4; ++band) {
    std::size_t k = 0;
    FuerJedenPunkt(Form(band, f.Nx, f.Ny, K_), [&](std::int32_t i, std::int32_t j) { melde(i, j, vorher_[band][k++]); });
  }
  std::size_t k = 0;
  FuerJedenHalopunkt(f.Nx, f.Ny, [&](std::int32_t i, std::int32_t j) { melde(i, j, haloVorher_[k++]); });
}

std::string BerichtAlsText(const Glaettungsbericht& bericht) {
  char zeile[256];
  std::snprintf(zeile, sizeof zeile,
                "What the smoothing did (K = %d, P = %d; the corner squares count with south and north):\n",
                bericht.K, bericht.P);
  std::string text = zeile;
  text += "band        points  largest change  at x  at y  mean change  2dx wave before   after  reduction\n";
  for (const Bandbericht& b : bericht.baender) {
    char minderung[16] = "       -";
    if (const double m = Minderung(b); std::isfinite(m)) std::snprintf(minderung, sizeof minderung, "%7.1f %%", m);
    if (b.punkte == 0)
      std::snprintf(zeile, sizeof zeile, "%-8s %9d  %14s  %4s  %4s  %11s  %15s  %6s  %s\n", b.name, 0, "-", "-", "-",
                    "-", "-", "-", minderung);
    else
      std::snprintf(zeile, sizeof zeile, "%-8s %9lld  %14.3f  %4d  %4d  %11.3f  %15.3f  %6.3f  %s\n", b.name,
                    static_cast<long long>(b.punkte), b.groessteAenderung, b.x, b.y, b.mittlereAenderung,
                    b.welleVorher, b.welleNachher, minderung);
    text += zeile;
  }
  const Bandbericht& h = bericht.halo;
  std::snprintf(zeile, sizeof zeile, "%-8s %9lld  %14.3f  %4d  %4d  %11.3f  %15s  %6s  %s\n", h.name,
                static_cast<long long>(h.punkte), h.groessteAenderung, h.x, h.y, h.mittlereAenderung, "-", "-",
                "       -");
  text += zeile;
  // The 0.000 is concluded from the equal checksums, not measured; with unequal ones the size of
  // the change is unknown, so only the word is shown.
  const char* innen = bericht.innenPunkte == 0 ? "-" : bericht.innenUnveraendert ? "0.000" : "changed";
  std::snprintf(zeile, sizeof zeile, "%-8s %9lld  %14s  %s\n", "interior", static_cast<long long>(bericht.innenPunkte),
                innen, bericht.innenPunkte > 0 && bericht.innenUnveraendert ? "(untouched)" : "");
  return text + zeile;
}

std::string BerichtAlsJson(const Glaettungsbericht& bericht) {
  std::string json = "{\"collar_width\":" + std::to_string(bericht.K) + ",\"passes\":" + std::to_string(bericht.P) +
                     ",\"corners\":\"south and north\",\"bands\":[";
  for (const Bandbericht& b : bericht.baender) {
    if (&b != bericht.baender) json += ',';
    // A band without points has no largest change, nor a place for it.
    json += "{\"name\":\"" + std::string(b.name) + "\",\"points\":" + std::to_string(b.punkte) +
            ",\"max_change\":" + Json(b.groessteAenderung) + ",\"max_change_x\":" +
            (b.punkte > 0 ? std::to_string(b.x) : "null") + ",\"max_change_y\":" +
            (b.punkte > 0 ? std::to_string(b.y) : "null") + ",\"mean_change\":" + Json(b.mittlereAenderung) +
            ",\"wave_before\":" + Json(b.welleVorher) + ",\"wave_after\":" + Json(b.welleNachher) +
            ",\"wave_reduction_percent\":" + Json(Minderung(b)) + "}";
  }
  // The null below stands for two cases, no core and a core whose checksum differs; the number of
  // points tells them apart, being 0 in the first.
  const bool innenNull = bericht.innenPunkte > 0 && bericht.innenUnveraendert;
  const Bandbericht& h = bericht.halo;
  json += "],\"halo\":{\"points\":" + std::to_string(h.punkte) + ",\"max_change\":" + Json(h.groessteAenderung) +
          ",\"max_change_x\":" + std::to_string(h.x) + ",\"max_change_y\":" + std::to_string(h.y) +
          ",\"mean_change\":" + Json(h.mittlereAenderung) + "}";
  return json + ",\"interior\":{\"points\":" + std::to_string(bericht.innenPunkte) +
         ",\"max_change\":" + (innenNull ? "0" : "null") + "}}\n";
}
