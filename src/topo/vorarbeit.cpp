#include "topo/vorarbeit.h"

#include <new>
#include <system_error>
#include <utility>

#include "smoothing/kragenglaettung.h"
#include "system/rechner.h"
#include "system/unterbrechung.h"

Vorarbeit::Vorarbeit(Gitterfelder& felder, std::int32_t K, std::string ausgabe, const Dateikennung& eingabe) {
  // No signal of an interruption for it: only the run's own thread takes them.
  Unterbrechungssperre sperre;
  try {
    thread_ = StarteThread([&felder, K, ausgabe = std::move(ausgabe), eingabe] {
      if (!ausgabe.empty()) GibZwischenspeicherFrei(ausgabe, eingabe);
      BereiteKragenVor(felder, K);
    });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}
