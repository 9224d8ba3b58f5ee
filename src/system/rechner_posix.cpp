/*
 * Asks the system for affinity and page counts, with a fallback where it gives none.
 */
#include "system/rechner.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

unsigned VerfuegbareKerne() {
#ifdef CPU_COUNT
  cpu_set_t kerne;
  if (sched_getaffinity(0, sizeof kerne, &kerne) == 0) return static_cast<unsigned>(CPU_COUNT(&kerne));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

std::uint64_t PhysischerSpeicherKB() {
  const long seiten = sysconf(_SC_PHYS_PAGES), seite = sysconf(_SC_PAGESIZE);
  if (seiten <= 0 || seite <= 0) return 0;
  // Dividing first keeps the full byte count from overflowing: 1025 pages of 4096 give 4096 + 4 =
  // 4100 KB.
  return static_cast<std::uint64_t>(seiten) / 1024 * static_cast<std::uint64_t>(seite) +
         static_cast<std::uint64_t>(seiten) % 1024 * static_cast<std::uint64_t>(seite) / 1024;
}
