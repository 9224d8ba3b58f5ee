#include <sys/mman.h>

#include "system/grossspeicher.h"

void ErbitteGrosseSeiten(char* bytes, std::size_t n) {
#ifdef MADV_HUGEPAGE
  madvise(bytes, n, MADV_HUGEPAGE);
#else
  (void)bytes, (void)n;
#endif
}
