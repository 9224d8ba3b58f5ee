#include "system/grossspeicher.h"

#include <cstdlib>

// Large pages on Windows need a privilege few accounts have.
void ErbitteGrosseSeiten(char*, std::size_t) {}

// Pages are zeroed as they are first touched; there is no call to do it
// ahead for a range.
void BelegeSeiten(char*, std::size_t) {}

void* HolePuffer(std::size_t bytes) { return std::malloc(bytes); }
void GibPuffer(void* puffer) { std::free(puffer); }
