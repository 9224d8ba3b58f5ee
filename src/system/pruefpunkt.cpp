#include "system/pruefpunkt.h"

#include <utility>

#include "system/pruefpunkt_test_helper.h"

namespace {

// Set only by tests, before a run starts.
std::function<void(Pruefpunkt)>& Haken() {
  static auto* haken = new std::function<void(Pruefpunkt)>;
  return *haken;
}

}  // namespace

void SetzePruefpunkt(std::function<void(Pruefpunkt)> haken) { Haken() = std::move(haken); }

void Erreiche(Pruefpunkt punkt) {
  if (Haken()) Haken()(punkt);
}
