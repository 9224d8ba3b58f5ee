// The control file Kragenglaetter.inp: input name, output name, collar width
// and pass count. LeseSteuerdatei reads it, echoes the values to the run log
// and checks them; it returns only when the job is acceptable and otherwise
// ends the run with one log line.
#pragma once

#include <string>
#include <vector>

#include "run/lauf.h"

void LeseSteuerdatei(Lauf& lauf);

// The existing files the output must never lead to: the input topography
// file, the control file and the run log.
std::vector<std::string> GeschuetzteDateien(const Lauf& lauf);
