#include "topo/gittersatz.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "numbers/zahleingabe.h"
#include "records/anzeige.h"
#include "topo/zeilenanfang.h"

namespace {

bool IstZiffer(char c) { return c >= '0' && c <= '9'; }

// A right-aligned plain number filling the columns of feld, as the
// free-format reader reads it.
template <Anfangsfeldnummer kNr>
bool Feld(std::string_view satz, std::int32_t& wert) {
  constexpr Anfangsfeld feld = kAnfangsfelder[kNr];
  return LeseGanzzahlfeld<feld.breite>(satz.data() + feld.anfang, wert);
}

constexpr const Anfangsfeld& kY = kAnfangsfelder[kYIndex];
constexpr const Anfangsfeld& kDX = kAnfangsfelder[kYDX];
constexpr const Anfangsfeld& kDY = kAnfangsfelder[kYDY];

Gitterbefund Befund(std::string_view satz, std::size_t spalte, std::string text) {
  return {false, std::string(satz), spalte, std::move(text)};
}

bool IstTrennzeichen(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

bool FesteForm::lies(std::string_view satz, Gitterwerte& w) {
  if (satz.size() < nZeilenanfang || (satz.size() > nZeilenanfang && satz[nZeilenanfang] != ' ')) return false;
  // A blank before every value: the y index leaves the first of its columns,
  // which touch the x index, the others stand after a blank column.
  if (satz[kY.anfang] != ' ' || satz[kY.ende()] != ' ' || satz[kDX.ende()] != ' ' || satz[kDY.ende()] != ' ')
    return false;
  if (ixGemerkt_ && std::memcmp(satz.data(), ixNaechster_, sizeof ixNaechster_) == 0) {
    w.ix = ++ix_;
  } else {
    if (!Feld<kXIndex>(satz, w.ix)) return false;
    std::memcpy(ixNaechster_, satz.data(), sizeof ixNaechster_);
    ix_ = w.ix;
  }
  // The next x index along the row, as long as only the last digit changes:
  // a positive value has no minus sign that would turn the step around.
  char& einer = ixNaechster_[sizeof ixNaechster_ - 1];
  ixGemerkt_ = ix_ > 0 && einer < '9';
  ++einer;
  // The height's word takes in the blank column before it; the record has
  // all 36 columns.
  if (!gestaltHoehe_.lies(satz.data() + kAnfangsfelder[kHoehe].anfang, w.h)) return false;
  if (iyGemerkt_ && std::memcmp(satz.data() + kY.anfang, iyText_, sizeof iyText_) == 0) {
    w.iy = iy_;
  } else {
    if (!Feld<kYIndex>(satz, w.iy)) return false;
    std::memcpy(iyText_, satz.data() + kY.anfang, sizeof iyText_);
    iy_ = w.iy;
    iyGemerkt_ = true;
  }
  if (gemerkt_ && std::memcmp(satz.data() + kDX.anfang, mitte_, sizeof mitte_) == 0) {
    w.ydx = ydx_;
    w.ydy = ydy_;
    return true;
  }
  if (!gestaltYDX_.lies(satz.data() + kDX.anfang, w.ydx) || !gestaltYDY_.lies(satz.data() + kDY.anfang, w.ydy))
    return false;
  std::memcpy(mitte_, satz.data() + kDX.anfang, sizeof mitte_);
  ydx_ = w.ydx;
  ydy_ = w.ydy;
  gemerkt_ = true;
  return true;
}

Gitterbefund PruefeGittersatz(const Gitterliste& liste, std::string_view satz, std::int64_t x,
                              std::int64_t y) {
  using Art = Listenspur::Stelle::Art;
  const Listenspur& spur = liste.spur;
  // Self-contained: every value got in the record where the read started.
  const std::string_view erster = spur.saetze > 1 ? std::string_view(spur.ersterSatz) : satz;
  for (std::size_t e = 0; e < 5; ++e) {
    const Listenspur::Stelle& stelle = spur.stellen[e];
    if (stelle.art == Art::Offen && spur.schraegstrich && spur.schraegstrichStelle.satz == 0)
      return Befund(satz, spur.schraegstrichStelle.anfang + 1,
                    std::string("a slash before ") + kAnfangsfelder[e].name +
                        ", where the record must give all five leading values");
    if (stelle.art == Art::Offen || stelle.satz > 0) {
      const std::string gefunden = erster.find_first_not_of(" \t") == std::string_view::npos
                                       ? "a blank record"
                                       : "a record that ends after " + std::to_string(e) + " of its values";
      return Befund(erster, erster.size() + 1,
                    gefunden + ", where the record must give all five leading values (x index, "
                               "y index, YDX, YDY, height) itself");
    }
    if (stelle.art == Art::Null)
      return Befund(satz, stelle.anfang + 1,
                    std::string("no value for ") + kAnfangsfelder[e].name +
                        ", where the record must give all five leading values");
  }

  // A four-digit y index written right after the x index reads as part of
  // it; that, not the shift it causes, is what to report.
  const Listenspur::Stelle& xStelle = spur.stellen[0];
  const std::string_view xText = satz.substr(xStelle.anfang, xStelle.ende - xStelle.anfang);
  const bool zusammengewachsen = std::count_if(xText.begin(), xText.end(), IstZiffer) > 4;
  const auto melde = [&](std::size_t spalte, std::string text) {
    if (!zusammengewachsen) return Befund(satz, spalte, std::move(text));
    return Befund(satz, xStelle.ende - 3,
                  "the indices " + ZeigeText(xText) + " where x index " + std::to_string(x) +
                      " and y index " + std::to_string(y) +
                      " are expected: a four-digit y index has run into the x index (grids of more "
                      "than 998 stored rows cannot be written in this layout)");
  };

  // Fixed layout: columns 37 on are copied as they stand, so the values
  // must end by column 36 with nothing else before it.
  const std::size_t ende = spur.stellen[4].ende;
  if (ende > nZeilenanfang)
    return melde(nZeilenanfang + 1,
                 "the height running on past column 36, where the five leading values must "
                 "stand in columns 1 to 36");
  for (std::size_t c = ende; c < std::min(nZeilenanfang, satz.size()); ++c) {
    if (IstTrennzeichen(satz[c]) || satz[c] == '/') continue;
    const bool dezimalkomma = c == ende + 1 && satz[ende] == ',' && IstZiffer(satz[c]);
    return melde(c + 1, "a further value in column " + std::to_string(c + 1) +
                            (dezimalkomma ? " (a decimal comma in the height?)" : "") +
                            ", where columns 1 to 36 must hold the five leading values alone");
  }

  // The fresh prefix ends in a digit in column 36: a rest that starts in
  // column 37 with anything but a separator would run into the height.
  if (satz.size() > nZeilenanfang && !IstTrennzeichen(satz[nZeilenanfang]) && satz[nZeilenanfang] != '/')
    return melde(nZeilenanfang + 1, "the rest of the record starting in column 37 without a blank, where "
                              "the height written into column 36 would run into it");

  // Numbering from the origin.
  const Gitterwerte& w = liste.werte;
  if (w.ix != x || w.iy != y)
    return melde(spur.stellen[w.ix != x ? 0 : 1].anfang + 1,
                 "x index " + std::to_string(w.ix) + " and y index " + std::to_string(w.iy) +
                     ", where x index " + std::to_string(x) + " and y index " + std::to_string(y) +
                     " are expected");
  return {};
}

Gitterbefund PruefeNachDemGitter(std::string_view satz, std::int64_t x0, std::int64_t y) {
  std::int64_t werte[2];
  std::size_t pos = 0, anfang = 0;
  for (std::int64_t& wert : werte) {
    while (pos < satz.size() && IstTrennzeichen(satz[pos])) ++pos;
    const std::size_t a = pos;
    while (pos < satz.size() && !IstTrennzeichen(satz[pos])) ++pos;
    if (&wert == werte) anfang = a;
    std::int32_t zahl;
    Zahlfehler fehler;
    if (pos == a || !LeseGanzzahl(satz.substr(a, pos - a), zahl, fehler)) return {};
    wert = zahl;
  }
  if (werte[0] != x0 || werte[1] != y) return {};
  return Befund(satz, anfang + 1,
                "a further row with y index " + std::to_string(y) +
                    " after the last grid point, where the size record ends the grid before it");
}
