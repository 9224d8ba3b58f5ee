// The integer and real rules over arbitrary text: no crash, the position of
// a bad character lies inside the text, and a failed read leaves the target.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "numbers/zahleingabe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  const std::string_view text(reinterpret_cast<const char*>(daten), groesse);
  Zahlfehler fehler{};

  std::int32_t ganz = 12345;
  if (!LeseGanzzahl(text, ganz, fehler)) {
    if (ganz != 12345) std::abort();
    if (fehler.art == Fehlerart::ZeichenInZahl && fehler.stelle >= text.size()) std::abort();
  }

  float real = 2.5f;
  if (LeseReal(text, real, fehler)) {
    // Only the words INF and NAN give a non-finite value.
    if (!std::isfinite(real) && text.find_first_of("iInN") == std::string_view::npos) std::abort();
  } else {
    if (real != 2.5f) std::abort();
    if (fehler.art == Fehlerart::ZeichenInZahl && fehler.stelle >= text.size()) std::abort();
  }
  return 0;
}
