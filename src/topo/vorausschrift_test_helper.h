// Test knob of the copy written ahead (vorausschrift.h).
#pragma once

// false: no copy is written ahead, and the writer writes every output as
// without it; for comparing the two.
void ErlaubeVorausschrift(bool ja);
