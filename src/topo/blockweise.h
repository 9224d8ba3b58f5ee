// The grid records read and written in large blocks on several threads.
//
// A grid record stands for its point by its place in the file alone, so the
// grid part of a file can be cut into blocks at record ends and each block
// read or rewritten on its own: each thread reads the next block, works on
// it and, when its turn in file order comes, puts the results in place
// (fliessband.h). The sequential reader and writer stay the reference: log,
// output and every diagnostic are theirs, byte for byte,
// whatever the number of threads and their scheduling.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/satzdatei.h"
#include "smoothing/gitterfelder.h"
#include "topo/fortschritt.h"
#include "topo/vorausschrift.h"

// The threads for a grid of this many records: as asked, or when not asked
// (0) the available cores, but one for grids so small that threads cost
// more than they save.
unsigned Threadzahl(unsigned gewuenscht, std::int64_t saetze);

// The indices of the first grid record, from which the others count.
struct Ursprung {
  std::int64_t x0 = 0, y0 = 0;
};

// Reads the grid records that follow in datei into YDX, YDY and H, each
// checked as the sequential reader checks it, on `threads` threads. Gives up
// at the first record that is not plainly right (a fault, a list that runs
// on, a read fault or an early end of the file) and returns false: the
// caller then reads the grid again sequentially, which reports what is
// wrong. On true, datei stands after the last grid record. With vorab, the
// records are written ahead there too.
bool LeseGitterBlockweise(Eingabedatei& datei, Gitterfelder& felder, Ursprung& ursprung,
                          unsigned threads, const Fortschritt& fortschritt, Vorausschrift* vorab = nullptr);

// Rewrites the grid records that follow in eingabe into ausgabe on `threads`
// threads, as the sequential writer does: records numbered from 0 by their
// place, with the prefix from YDX, YDY and H, and the same diagnostic for
// the first fault in file order. Returns the number of grid records written:
// all, unless memory ran short or the input ended early; eingabe
// then stands right after them, for the sequential writer to go on.
std::int64_t SchreibeGitterBlockweise(Eingabedatei& eingabe, Ausgabedatei& ausgabe,
                                      const Gitterfelder& felder, unsigned threads,
                                      const Fortschritt& fortschritt);
