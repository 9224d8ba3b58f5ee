// LeseTopDatei reads the input topography file into memory: the sizes (with
// the collar checked against them and the grid size logged), the rotation
// angle, the level values, the origin and every grid record, which fills
// YDX, YDY and H by its position alone. Nx and Ny are lowered by 2 to count
// the interior points. Returns only on success; the collar check ends the run
// with its log line, every fault of the file with a run-time diagnostic.
#pragma once

#include "run/lauf.h"

void LeseTopDatei(Lauf& lauf);
