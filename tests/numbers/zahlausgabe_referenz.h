// The fixed-layout number fields as they were written before their fast
// paths (numbers/zahlausgabe.h), for checking those.
#pragma once

#include <cstdint>

namespace referenz {

void SchreibeGanzzahlfeld(char* feld, int breite, std::int32_t wert);
void SchreibeFestkommafeld(char* feld, int breite, int dezimalen, float wert);

}  // namespace referenz
