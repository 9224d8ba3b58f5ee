/*
 * Answers the same questions from Win32 calls, with the affinity mask first and the hardware count
 * as fallback.
 */
#include "system/rechner.h"

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>
#include <utility>

unsigned VerfuegbareKerne() {
  DWORD_PTR prozess = 0, system = 0;
  // Each set bit is one processor: mask 0b1011 gives 3. A zero mask tells nothing and falls
  // through.
  if (GetProcessAffinityMask(GetCurrentProcess(), &prozess, &system) && prozess != 0)
    return static_cast<unsigned>(std::bitset<64>(prozess).count());
  return std::max(1u, std::thread::hardware_concurrency());
}

std::uint64_t PhysischerSpeicherKB() {
  MEMORYSTATUSEX status{};
  // The call fails unless the size is set beforehand.
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys / 1024 : 0;
}

std::thread StarteThread(std::function<void()> arbeit) { return std::thread(std::move(arbeit)); }
