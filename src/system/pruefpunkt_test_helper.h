// Test hook for the moments of pruefpunkt.h: called on the run's thread at
// each of them; an empty function removes it.
#pragma once

#include <functional>

#include "system/pruefpunkt.h"

void SetzePruefpunkt(std::function<void(Pruefpunkt)> haken);
