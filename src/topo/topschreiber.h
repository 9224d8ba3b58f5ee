// SchreibeTopDatei writes the smoothed copy of the input topography file and
// ends the run. It reads the input again record by record: the header
// records are copied, and in every grid record the first 36 columns are
// replaced by the prefix rendered from the loop position, YDX, YDY and Hmod.
// Records are cut at 256 characters and written without trailing blanks.
#pragma once

#include "run/lauf.h"

[[noreturn]] void SchreibeTopDatei(Lauf& lauf);
