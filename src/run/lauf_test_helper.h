// Test knob of lauf.h: runs take at most this many smoothing passes, so
// that a fuzzer's arbitrary pass counts stay quick.
#pragma once

#include <cstdint>

void SetzeHoechsteDurchlaeufe(std::int32_t durchlaeufe);
