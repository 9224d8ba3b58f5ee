/*
 * Counts usable cores and physical memory, and starts threads by way of the system table. The
 * affinity mask, where it can be read, replaces the hardware count; the cgroup quota can then only
 * lower it.
 */
#include "system/rechner.h"
#include "system/systemaufrufe_posix.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

unsigned VerfuegbareKerne() {
  unsigned kerne = std::max(1u, std::thread::hardware_concurrency());
#if KRAGEN_LINUX
  cpu_set_t erlaubt;
  if (System().sched_getaffinity(0, sizeof erlaubt, &erlaubt) == 0) kerne = std::max(1, CPU_COUNT(&erlaubt));
#endif
  // Elsewhere than on Linux the cgroup files are not there.
  const unsigned kontingent = KerneNachKontingent("");
  return kontingent > 0 ? std::min(kerne, kontingent) : kerne;
}

std::uint64_t PhysischerSpeicherKB() {
  const long seiten = System().sysconf(_SC_PHYS_PAGES), seite = System().sysconf(_SC_PAGESIZE);
  if (seiten <= 0 || seite <= 0) return 0;
  // Divided before multiplying so that the byte total cannot overflow: 1027 pages of 4096 bytes
  // give 4096 + 3 * 4096 / 1024 = 4108.
  return static_cast<std::uint64_t>(seiten) / 1024 * static_cast<std::uint64_t>(seite) +
         static_cast<std::uint64_t>(seiten) % 1024 * static_cast<std::uint64_t>(seite) / 1024;
}

std::thread StarteThread(std::function<void()> arbeit) { return System().starteThread(std::move(arbeit)); }
