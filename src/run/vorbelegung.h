// The pages of the grid fields made ready on a thread of their own while the
// grid is read: the first write to a page costs the system zeroing it, and
// the fields take 16 bytes for every point, far more than the threads that
// read would otherwise spend on them. The fields the reader fills come
// first, side by side in the order it fills them, then Hmod for the
// smoothing. Nothing where no thread can be started or the system cannot do
// it (grossspeicher.h).
#pragma once

#include <atomic>
#include <thread>

#include "smoothing/gitterfelder.h"

class Vorbelegung {
 public:
  explicit Vorbelegung(Gitterfelder& felder);
  // Stops after the piece at hand and waits for it.
  ~Vorbelegung();
  Vorbelegung(const Vorbelegung&) = delete;
  Vorbelegung& operator=(const Vorbelegung&) = delete;

 private:
  std::atomic<bool> halt_{false};
  std::thread thread_;
};
