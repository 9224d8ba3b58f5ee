/*
 * Requests below 2 MiB go to operator new with the caller's alignment; larger ones are rounded up
 * to whole 2 MiB units, aligned to 2 MiB and passed to ErbitteGrosseSeiten before anyone writes to
 * them. Grossspeicher owns one such allocation and draws on the single shared resource both to
 * obtain and to return it.
 */
#include "system/grossspeicher.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kGrossseite = std::size_t{1} << 21;

class Quelle : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t ausrichtung) override {
    if (bytes < kGrossseite) return ::operator new(bytes, std::align_val_t{ausrichtung});
    char* speicher = static_cast<char*>(::operator new(Gerundet(bytes), std::align_val_t{kGrossseite}));
    ErbitteGrosseSeiten(speicher, Gerundet(bytes));
    return speicher;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t ausrichtung) override {
    // Size alone selects the matching delete, so bytes must be the value given to do_allocate.
    if (bytes < kGrossseite) ::operator delete(p, std::align_val_t{ausrichtung});
    else ::operator delete(p, std::align_val_t{kGrossseite});
  }
  bool do_is_equal(const std::pmr::memory_resource& andere) const noexcept override { return this == &andere; }

  // 2097152 stays as it is, 2097153 becomes 4194304.
  static std::size_t Gerundet(std::size_t bytes) { return (bytes + kGrossseite - 1) / kGrossseite * kGrossseite; }
};

}  // namespace

std::pmr::memory_resource& Grossspeicherquelle() {
  // Never destroyed: storage may be freed by objects of static lifetime.
  static auto* quelle = new Quelle;
  return *quelle;
}

// Zero becomes one byte, in the request and in groesse_ alike, so deallocate sees the allocated
// size.
Grossspeicher::Grossspeicher(std::size_t bytes)
    : bytes_(static_cast<char*>(Grossspeicherquelle().allocate(std::max<std::size_t>(bytes, 1)))),
      groesse_(std::max<std::size_t>(bytes, 1)) {}

Grossspeicher::~Grossspeicher() {
  if (bytes_) Grossspeicherquelle().deallocate(bytes_, groesse_);
}

Grossspeicher::Grossspeicher(Grossspeicher&& anderer) noexcept
    : bytes_(std::exchange(anderer.bytes_, nullptr)), groesse_(std::exchange(anderer.groesse_, 0)) {}

// The old storage passes to anderer and is freed when that is destroyed.
Grossspeicher& Grossspeicher::operator=(Grossspeicher&& anderer) noexcept {
  std::swap(bytes_, anderer.bytes_);
  std::swap(groesse_, anderer.groesse_);
  return *this;
}
