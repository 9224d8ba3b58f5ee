// Work done ahead on a thread of its own while the grid is read, for the
// steps after it: the smoothing's target field readied (its pages had and
// zeroed there, not in the smoothing), and the previous output's pages let
// go of by the system (so that the new output takes their memory at once,
// and putting it in place has less to free). Nothing of it changes what a
// run writes; where no thread can be had, it is left undone.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "smoothing/gitterfelder.h"
#include "system/dateien.h"

class Vorarbeit {
 public:
  // For a collar of K rows, the output `ausgabe` (empty where its name is
  // still to be asked for), and the input that it must not touch.
  Vorarbeit(Gitterfelder& felder, std::int32_t K, std::string ausgabe, const Dateikennung& eingabe);
  ~Vorarbeit() { warte(); }
  Vorarbeit(const Vorarbeit&) = delete;
  Vorarbeit& operator=(const Vorarbeit&) = delete;

  // Before the smoothing: the work is done.
  void warte() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};
