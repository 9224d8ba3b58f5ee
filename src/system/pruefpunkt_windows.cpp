#include "system/pruefpunkt.h"

// No test acts on a Windows process from within.
void Erreiche(Pruefpunkt) {}
