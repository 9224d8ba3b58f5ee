/*
 * A thread walks the fields in steps of kStueck and hands each piece to BelegeSeiten, while the
 * destructor raises halt_ and joins, so felder must outlive this object and keep its storage.
 */
#include "run/vorbelegung.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <system_error>

#include "system/grossspeicher.h"

namespace {

// A huge page: pieces small enough that the reader rarely overtakes.
constexpr std::size_t kStueck = std::size_t{1} << 21;

}  // namespace

Vorbelegung::Vorbelegung(Gitterfelder& felder) {
  const auto belege = [this, &felder] {
    Feld* const gefuellt[] = {&felder.YDX, &felder.YDY, &felder.H};
    // H's size serves all four fields, which share one extent; 5 MiB gives pieces of 2, 2 and 1.
    const std::size_t bytes = felder.H.size() * sizeof(float);
    for (std::size_t stelle = 0; stelle < bytes && !halt_.load(std::memory_order_relaxed); stelle += kStueck)
      for (Feld* feld : gefuellt)
        BelegeSeiten(reinterpret_cast<char*>(feld->data()) + stelle, std::min(kStueck, bytes - stelle));
    for (std::size_t stelle = 0; stelle < bytes && !halt_.load(std::memory_order_relaxed); stelle += kStueck)
      BelegeSeiten(reinterpret_cast<char*>(felder.Hmod.data()) + stelle, std::min(kStueck, bytes - stelle));
  };
  // Without a thread the readers meet the pages first themselves.
  try {
    thread_ = std::thread(belege);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

Vorbelegung::~Vorbelegung() {
  halt_.store(true, std::memory_order_relaxed);
  // Relaxed order suffices for halt_, since join does the synchronising; joinable is false if no
  // thread started.
  if (thread_.joinable()) thread_.join();
}
