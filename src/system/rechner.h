// The machine a run has: its cores and its memory. POSIX and Windows alike
// (rechner_posix.cpp, rechner_windows.cpp).
#pragma once

#include <cstdint>

// The cores this process may run on; at least 1.
unsigned VerfuegbareKerne();

// Kilobytes of physical memory; 0 where the system does not tell.
std::uint64_t PhysischerSpeicherKB();
