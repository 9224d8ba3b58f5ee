// The collar smoothing written as plainly as possible, for comparison: each
// pass in eleven steps with full copies, every line through one generic
// line update. Slow on purpose; tests only.
#pragma once

#include <cstdint>

#include "smoothing/gitterfelder.h"

void GlaetteKragenReferenz(Gitterfelder& felder, std::int32_t K, std::int32_t P);
