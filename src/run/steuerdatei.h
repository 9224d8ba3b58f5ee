// The control file Kragenglaetter.inp: input name, output name, collar width
// and pass count. LeseSteuerdatei reads it, echoes the values to the run log
// and checks them; it returns only when the job is acceptable and otherwise
// ends the run with one log line.
#pragma once

#include <string>

#include "run/lauf.h"

void LeseSteuerdatei(Lauf& lauf);

// The output name leads to an existing file that must not be overwritten:
// the input topography file, the control file or the run log.
bool IstEingabeOderSteuerdatei(const Lauf& lauf, const std::string& ausgabe);
