// Storage for large arrays: aligned to the system's huge pages where it has
// them, so that the first touch of some megabytes costs a few page faults
// rather than thousands, each of which costs far more than filling its
// page. Small sizes come from the ordinary heap. Contents start undefined.
#pragma once

#include <cstddef>
#include <memory>

// Frees storage as it was reserved.
struct Grossspeicherfreigabe {
  bool grossseitig = false;  // aligned to huge pages
  void operator()(char* bytes) const;
};

class Grossspeicher {
 public:
  Grossspeicher() = default;
  explicit Grossspeicher(std::size_t bytes);  // may throw std::bad_alloc

  char* data() const { return bytes_.get(); }

 private:
  std::unique_ptr<char[], Grossspeicherfreigabe> bytes_;
};
