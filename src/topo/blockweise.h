// The grid records read and written in blocks on several threads.
//
// A grid record stands for its point by its place in the file alone, so the
// grid part of a file can be cut into blocks and each read or rewritten on
// its own: the file is cut at fixed offsets, a block's own records are
// those that begin in its bytes, and each thread reads the next block
// itself, works on it and, when its turn in file order comes, puts the
// results in place (fliessband.h). Where a block's records start in the
// grid follows from the indices of its first record, which the reader
// checks against the blocks before. The sequential reader and writer stay
// the reference: log, output and every diagnostic are theirs, byte for
// byte, whatever the number of threads and their scheduling.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/satzdatei.h"
#include "smoothing/gitterfelder.h"
#include "topo/fliessband.h"
#include "topo/fortschritt.h"
#include "topo/vorausschrift.h"

// The threads for a grid of this many records: as asked, but no more than
// the processors the process may use (VerfuegbareKerne); when not asked
// (0) as many as those, but one for grids so small that threads cost more
// than they save.
unsigned Threadzahl(unsigned gewuenscht, std::int64_t saetze);

// Reads the grid records that follow in datei into YDX, YDY and H, each
// checked as the sequential reader checks it, shared as `teilung` says. Gives up
// at the first record that is not plainly right (a fault, a list that runs
// on, a read fault or an early end of the file) and returns false: the
// caller then reads the grid again sequentially, which reports what is
// wrong. On true, datei stands after the last grid record. With vorab, the
// records are written ahead there too.
bool LeseGitterBlockweise(Eingabedatei& datei, Gitterfelder& felder, Indexbeginn& beginn,
                          const Arbeitsteilung& teilung, const Fortschritt& fortschritt,
                          Vorausschrift* vorab = nullptr);

// Rewrites the grid records that follow in eingabe into ausgabe, shared as
// `teilung` says, as the sequential writer does: records numbered from 0 by their
// place, with the prefix from YDX, YDY and H, and the same diagnostic for
// the first fault in file order; beginn as the reader found it. Returns the
// number of grid records written: all, unless memory ran short or the input
// is no longer what the reader read; eingabe then stands right after them,
// for the sequential writer to go on.
std::int64_t SchreibeGitterBlockweise(Eingabedatei& eingabe, Satzausgabe& ausgabe, const Gitterfelder& felder,
                                      const Indexbeginn& beginn, const Arbeitsteilung& teilung,
                                      const Fortschritt& fortschritt);
