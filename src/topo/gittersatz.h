// A grid record of the topography file: its five leading values (x index,
// y index, YDX, YDY, height) and what makes it stand for its point.
//
// The writer puts a fresh 36-column prefix over columns 1-36 of every grid
// record and keeps the rest, and the position of a record decides its point.
// So a grid record must hold its five leading values itself, each with a
// value, all within columns 1-36 and nothing else there; and its indices must
// count from those of the first grid record (the origin), x fastest. After
// the last point no further row of the same numbering may follow: that would
// mean the size record gives too few rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/zahleingabe.h"
#include "records/leseliste.h"
#include "topo/zeilenanfang.h"

struct Gitterwerte {
  std::int32_t ix = 0, iy = 0;
  float ydx = 0, ydy = 0, h = 0;
};

// The bytes of a grid record that are held: its five values must stand in
// its first 36 columns, the rest is copied as it stands, and a diagnostic
// shows a window of it anyway; so a longer record goes through in pieces.
inline constexpr std::size_t kGittersatzKopf = std::size_t{1} << 16;

// The indices of the first grid record, from which the others count.
struct Indexbeginn {
  std::int64_t x0 = 0, y0 = 0;
};

// The form the tool itself writes: integers right-aligned in columns 1-4 and
// 5-8 (column 5 blank), plain reals right-aligned in columns 10-18, 20-28 and
// 30-36, blanks in columns 9, 19 and 29, and a blank or the record's end
// after column 36. lies() is true when satz has that form; w then holds
// exactly what the free-format reader reads from it, and the record passes
// every check but the numbering. Records are read one after the other: the
// x index counts up by one along a row, which mostly changes only its last
// digit, the y index stays the same, and YDX and YDY repeat in most files;
// so columns 1-4 that read as the previous record's next x index, and
// columns 5-8 or 10-28 equal to the previous record's, give those values.
// The real fields mostly keep their shape from record to record and are
// read by position where they do (Realfeldgestalt).
class FesteForm {
 public:
  bool lies(std::string_view satz, Gitterwerte& w);

 private:
  // The columns of the next x index after the last record's, if that
  // changes only the last digit; of the y index, and of YDX and YDY, of the
  // last record read.
  char ixNaechster_[kAnfangsfelder[kXIndex].breite];
  std::int32_t ix_ = 0;
  bool ixGemerkt_ = false;
  char iyText_[kAnfangsfelder[kYIndex].breite];
  std::int32_t iy_ = 0;
  bool iyGemerkt_ = false;
  char mitte_[kAnfangsfelder[kYDY].ende() - kAnfangsfelder[kYDX].anfang];
  float ydx_ = 0, ydy_ = 0;
  bool gemerkt_ = false;
  Realfeldgestalt<kAnfangsfelder[kYDX].breite> gestaltYDX_;
  Realfeldgestalt<kAnfangsfelder[kYDY].breite> gestaltYDY_;
  Realfeldgestalt<kAnfangsfelder[kHoehe].breite> gestaltHoehe_;
};

// A grid record that does not stand for its point: what was found, what was
// expected, and the column (from 1) to mark in the record shown.
struct Gitterbefund {
  bool ok = true;
  std::string satz;  // the record to show
  std::size_t spalte = 0;
  std::string text;  // found and expected, in words
};

// The list for a grid record: the targets of one grid point.
struct Gitterliste {
  Gitterwerte werte;
  Listenspur spur;
  Gitterliste() { spur.stellen.resize(5); }
};

// Checks a grid record read by the free-format reader into liste (satz is
// the last record the read took): its five values stand in the record where
// the read started and each got a value; they fill no more than columns
// 1-36; and it carries the x index x and the y index y.
Gitterbefund PruefeGittersatz(const Gitterliste& liste, std::string_view satz, std::int64_t x,
                              std::int64_t y);

// The first non-blank record after the grid: a row numbered y (with the
// origin's x index x0) means the size record gives too few rows.
Gitterbefund PruefeNachDemGitter(std::string_view satz, std::int64_t x0, std::int64_t y);
