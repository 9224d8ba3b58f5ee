// Storage for large arrays: aligned to the system's huge pages where it has
// them, so that the first touch of some megabytes costs a few page faults
// rather than thousands, each of which costs far more than filling its
// page. Small sizes come from the ordinary heap. Contents start undefined.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>

// The storage as a memory resource, for code that takes any; allocations
// throw std::bad_alloc when the system has no memory left.
std::pmr::memory_resource& Grossspeicherquelle();

// Bytes of it, owned.
class Grossspeicher {
 public:
  Grossspeicher() = default;
  explicit Grossspeicher(std::size_t bytes);  // may throw std::bad_alloc
  ~Grossspeicher();
  Grossspeicher(Grossspeicher&& anderer) noexcept;
  Grossspeicher& operator=(Grossspeicher&& anderer) noexcept;

  char* data() const { return bytes_; }

 private:
  char* bytes_ = nullptr;
  std::size_t groesse_ = 0;
};

// Bytes for a buffer that a long step may do without (the pipeline's),
// asked of the system so that a test may refuse them: nullptr where there
// are none. GibPuffer lets them go (nullptr too).
void* HolePuffer(std::size_t bytes);
void GibPuffer(void* puffer);

// Asks the system to back the bytes with huge pages; where it has none,
// nothing (grossspeicher_posix.cpp, grossspeicher_windows.cpp).
void ErbitteGrosseSeiten(char* bytes, std::size_t n);

// Has the system back the whole pages among the bytes now, zeroed, as their
// first writes would: on a thread of its own, that work leaves the threads
// that then fill them. Where the system has no such call, nothing.
void BelegeSeiten(char* bytes, std::size_t n);
