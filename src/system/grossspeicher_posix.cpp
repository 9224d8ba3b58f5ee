/*
 * Routes page advice and buffer requests through the system table, where a test can replace them.
 * The advice is best effort: its result is dropped, and outside Linux both advice functions do
 * nothing.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "system/grossspeicher.h"
#include "system/systemaufrufe_posix.h"

void ErbitteGrosseSeiten(char* bytes, std::size_t n) {
#if KRAGEN_LINUX
  System().madvise(bytes, n, MADV_HUGEPAGE);
#else
  (void)bytes, (void)n;
#endif
}

void BelegeSeiten(char* bytes, std::size_t n) {
#if KRAGEN_LINUX && defined(MADV_POPULATE_WRITE)
  const long seite = System().sysconf(_SC_PAGESIZE);
  if (seite <= 0) return;
  const auto s = static_cast<std::uintptr_t>(seite);
  // madvise needs a page-aligned start, and only whole pages may count: with 4096-byte pages,
  // bytes 5000 to 13000 become 8192 to 12288.
  const std::uintptr_t anfang = (reinterpret_cast<std::uintptr_t>(bytes) + s - 1) / s * s;
  const std::uintptr_t ende = (reinterpret_cast<std::uintptr_t>(bytes) + n) / s * s;
  if (anfang < ende) System().madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_POPULATE_WRITE);
#else
  (void)bytes, (void)n;
#endif
}

void* HolePuffer(std::size_t bytes) { return System().holeSpeicher(bytes); }
void GibPuffer(void* puffer) { System().gibSpeicher(puffer); }
