// The copy of a topography file as a run makes it, step by step: the size
// record, on which the run checks the collar and creates the fields; the
// rest of the file read into them; after the smoothing, the output opened
// and the smoothed copy written into it. Behind these steps it owns what
// makes them fast and is no business of the run's: the number of threads,
// resolved once from the grid's size (Threadzahl), the copy written ahead
// while the grid is read (vorausschrift.h), and the work done ahead for
// the steps after it (vorarbeit.h). Whatever of that cannot be had only
// makes the copy slower, never different. Every fault throws its run-time
// fault (records/laufzeitfehler.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "records/satzdatei.h"
#include "smoothing/gitterfelder.h"
#include "system/dateien.h"
#include "topo/fliessband.h"
#include "topo/fortschritt.h"
#include "topo/topleser.h"
#include "topo/vorarbeit.h"
#include "topo/vorausschrift.h"

// How a copy is made; the defaults are the tool's, tests and fuzzing vary
// them to reach every path.
struct Kopierweise {
  unsigned threads = 0;                     // for the grid records; 0: as many as pay
  std::size_t blockgroesse = kBlockgroesse;  // bytes of the file a block covers
  bool vorausschrift = true;                 // written ahead where it can be
};

class Topkopie {
 public:
  // Opens the input (see Topleser).
  Topkopie(const std::string& eingabe, const Kopierweise& weise = {});
  ~Topkopie();
  Topkopie(const Topkopie&) = delete;
  Topkopie& operator=(const Topkopie&) = delete;

  // The size record.
  Topgroessen leseGroessen();
  // A grid of those sizes that the grid records' layout cannot number
  // throws its fault: before memory is asked for it.
  void pruefeGitterformat() const;

  // The rest of the file into felder, created for the lowered sizes, for a
  // collar of K rows; ausgabe is the output's name where it is known
  // already (empty where it is still to be asked for), beside which the
  // copy is written ahead. Closes the input. The work done ahead goes on
  // in felder until vorDemGlaetten or the end of this object, which felder
  // must outlive.
  const Topkopf& lese(Gitterfelder& felder, std::int32_t K, const std::string& ausgabe,
                      const Fortschritt& fortschritt = {});

  // Before the smoothing: what was done ahead for it is done.
  void vorDemGlaetten();

  // Opens ausgabe to take the place of name (Ausgabedatei::oeffneZumErsetzen),
  // refusing what leads to one of geschuetzt, to the input as read or to one
  // of offene; where it fails while the copy written ahead holds descriptors
  // and room, that copy is dropped and the open tried again. False with
  // *getroffen set where the name was refused, else with errno.
  bool oeffneAusgabe(Ausgabedatei& ausgabe, const std::string& name, std::span<const std::string> geschuetzt,
                     std::span<const Dateikennung> offene, bool* getroffen);

  // The smoothed copy into the output opened so; on return it holds the
  // whole copy, for the run to put in place.
  void schreibe(const Gitterfelder& felder, Ausgabedatei& ausgabe, const Fortschritt& fortschritt = {});

 private:
  std::string eingabe_;
  Kopierweise weise_;
  Topleser leser_;
  Topgroessen groessen_;
  Topkopf kopf_;
  Arbeitsteilung arbeit_;
  std::optional<Vorarbeit> vorarbeit_;
  std::optional<Vorausschrift> vorab_;
};
