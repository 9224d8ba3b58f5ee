// The smoothed copy written ahead, while the reader reads the grid.
//
// A grid record's new prefix comes from its place and its values, and the
// smoothing changes no height outside the collar and the halo. So the copy
// can be written as the grid is read, every prefix from the values as read,
// into a file without a name beside the output; the stretches of records
// outside the core are noted, and after the smoothing only their prefixes
// are written again, in place, before the output takes the file over
// (SchreibeTopDatei). That spares reading and rewriting the whole input a
// second time. Whatever does not go plainly drops the copy, and with it the
// room it took, at once: a prefix with asterisks, a collar record shorter
// than its prefix, a write or read that fails, a reader that starts over.
// The writer then writes the output as before. Until the output takes it
// over, nobody sees the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/satzdatei.h"
#include "smoothing/gitterfelder.h"
#include "smoothing/kragenglaettung.h"
#include "topo/gittersatz.h"
#include "topo/zeilenanfang.h"

// Where in a block's rendered records the core begins or ends: at the
// record of grid index k, which starts at `stelle` of the block's bytes.
struct Kernwechsel {
  std::int64_t k;
  std::uint64_t stelle;
  bool imKern;
};

class Vorausschrift {
 public:
  // For the output `name` of a grid of Nx by Ny inner points (lowered
  // sizes) with a collar of K rows; inactive where the name is empty or no
  // file without a name can be had beside it.
  Vorausschrift(const std::string& name, std::int32_t Nx, std::int32_t Ny, std::int32_t K);

  bool aktiv() const { return aktiv_; }
  // Drops the copy and the room it took.
  void gibAuf();
  // The copy holds descriptors, a file and a buffer of its own: where an
  // open fails while it is there, it is dropped and true tells to try
  // again, so that the writer has all it has without the copy.
  bool gibAufFuerEinenNeuenVersuch();

  // The header: the first n records of the input, read again through a
  // handle of its own, as the writer copies them; dropped unless they are
  // the bytes the reader read up to `stand`.
  void kopiereKopf(const std::string& eingabe, const Dateikennung& kennung, std::int64_t n,
                   const Eingabedatei::Lesestand& stand);

  // Grid record k, at (i, j) of the grid counted from 0, read as w, in file
  // order.
  void schreibe(std::int64_t k, std::int64_t i, std::int64_t j, std::string_view satz, const Gitterwerte& w);

  // The same for the block-wise reader, in two steps: rendered on any
  // thread into ziel (room as the writer asks for it) with its length, or
  // -1 where the copy must be dropped; then, in file order, the `saetze`
  // records of a block from k0 on, `bytes` in all, handed over with where
  // the core begins and ends among them.
  static std::ptrdiff_t rendere(Zeilenanfang& zeilenanfang, char* ziel, std::string_view satz, std::int64_t i,
                                std::int64_t j, const Gitterwerte& w, bool imKern);
  void schreibeBlock(std::int64_t k0, std::int64_t saetze, const char* daten, std::size_t bytes,
                     std::span<const Kernwechsel> wechsel);

  // Whether the smoothing leaves the height of the point (i, j) as read.
  bool imKern(std::int64_t i, std::int64_t j) const { return kern_.enthaelt(i, j); }

  // After the smoothing: the collar's prefixes written again from felder,
  // on up to `threads` threads, and the file handed to ausgabe (opened by
  // oeffneZumErsetzen, nothing written). False, with the copy dropped and
  // ausgabe as it was, where one of them would not render in full or
  // anything fails.
  bool vollende(Ausgabedatei& ausgabe, const Gitterfelder& felder, unsigned threads);

 private:
  // A run of records outside the core, [k0, k1), at [von, bis) of the copy.
  struct Strecke {
    std::int64_t k0, k1;
    std::uint64_t von, bis;
  };
  // Record k, inside the core or not, starts at stelle of the copy; the
  // stretches outside the core begin and end at such records.
  void notiere(std::int64_t k, bool imKern, std::uint64_t stelle) {
    if (imKern == imRand_) wechsle(k, stelle);
  }
  void wechsle(std::int64_t k, std::uint64_t stelle);
  struct Streckenplatz;
  bool schreibeStrecke(const Strecke& strecke, const Gitterfelder& felder, Streckenplatz& platz) const;
  bool schreibeStrecken(const Gitterfelder& felder, unsigned threads);

  Vorabdatei datei_;
  bool aktiv_ = false;
  Gittermass mass_;
  Kern kern_;  // counted from 0, as the records number the points
  Zeilenanfang zeilenanfang_;
  std::vector<Strecke> strecken_;
  bool imRand_ = false;  // the last record noted lies outside the core
  std::int64_t naechster_ = 0;  // the record expected next
};
