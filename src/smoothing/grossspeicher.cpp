/*
 * Sizes from 2 MiB up get aligned storage, smaller ones plain operator new, and the deleter's flag
 * picks the matching operator delete.
 */
#include "smoothing/grossspeicher.h"

#include <new>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kGrossseite = std::size_t{1} << 21;

}  // namespace

Grossspeicher::Grossspeicher(std::size_t bytes) {
  if (bytes < kGrossseite) {
    bytes_ = {static_cast<char*>(::operator new(bytes)), {false}};
    return;
  }
  // Whole huge pages only: 3 MiB becomes 4 MiB.
  const std::size_t gerundet = (bytes + kGrossseite - 1) / kGrossseite * kGrossseite;
  char* speicher = static_cast<char*>(::operator new(gerundet, std::align_val_t{kGrossseite}));
#ifdef MADV_HUGEPAGE
  // Only a hint: if refused, the storage works with ordinary pages.
  madvise(speicher, gerundet, MADV_HUGEPAGE);
#endif
  bytes_ = {speicher, {true}};
}

void Grossspeicherfreigabe::operator()(char* bytes) const {
  if (grossseitig) ::operator delete(bytes, std::align_val_t{kGrossseite});
  else ::operator delete(bytes);
}
