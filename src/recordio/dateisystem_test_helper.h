// Test knob of dateisystem.h: false makes temporary files named from the
// start, as on systems without files that have no name.
#pragma once

void ErlaubeUnbenannteDateien(bool ja);
