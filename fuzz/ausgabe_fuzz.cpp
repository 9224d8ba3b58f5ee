// Number output over arbitrary 32-bit patterns: every field keeps its width
// and holds only the characters a number may show.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "records/schreibeliste.h"
#include "numbers/zahlausgabe.h"
#include "topo/zeilenanfang.h"

namespace {

void PruefeZeichen(std::string_view text, std::string_view erlaubt) {
  for (char c : text)
    if (erlaubt.find(c) == std::string_view::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  // Words that a short input does not fill stay 0; bytes past the twentieth are ignored.
  std::uint32_t w[5] = {};
  std::memcpy(w, daten, std::min(groesse, sizeof w));
  const auto ix = static_cast<std::int32_t>(w[0]), iy = static_cast<std::int32_t>(w[1]);
  const float ydx = std::bit_cast<float>(w[2]), ydy = std::bit_cast<float>(w[3]),
              h = std::bit_cast<float>(w[4]);

  // The extra last byte is a guard: '#' must survive the call, or the prefix was written beyond
  // its width.
  char prefix[nZeilenanfang + 1];
  prefix[nZeilenanfang] = '#';
  FormatiereZeilenanfang(prefix, ix, iy, ydx, ydy, h);
  if (prefix[nZeilenanfang] != '#') std::abort();
  PruefeZeichen({prefix, nZeilenanfang}, " 0123456789.-*InfNa");
  // The separators follow from the widths 4 + 4, 9 and 9: positions 8, 18 and 28. A value too wide
  // for its field must not spill into them.
  if (prefix[8] != ' ' || prefix[18] != ' ' || prefix[28] != ' ') std::abort();

  char text[32];
  char* ende = SchreibeReal(text, h);
  if (ende - text > 16 || ende == text) std::abort();
  PruefeZeichen({text, static_cast<std::size_t>(ende - text)}, "0123456789.-+EInfNa");
  ende = SchreibeGanzzahl(text, ix);
  // The longest integer is -2147483648, with 11 characters.
  if (ende - text > 11 || ende == text) std::abort();
  PruefeZeichen({text, static_cast<std::size_t>(ende - text)}, "0123456789-");

  // Static, so that the file is opened for the first input and stays open for the later ones.
  static Ausgabedatei nirgends;
  if (!nirgends.offen() && !nirgends.oeffne("/dev/null")) std::abort();
  SchreibeListe(nirgends, {" Wert:", ix, h, "Text", ydx});
  return 0;
}
