#include "system/grossspeicher.h"

// Large pages on Windows need a privilege few accounts have.
void ErbitteGrosseSeiten(char*, std::size_t) {}
