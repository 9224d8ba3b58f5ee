// The machine a run has: its cores, its threads and its memory. POSIX and Windows alike
// (rechner_posix.cpp, rechner_windows.cpp); the CPU quota of a Linux cgroup
// read in rechner.cpp, from files only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// The processors this process may really use at once, at least 1: those
// its CPU affinity allows, and no more than the CPU quota of its cgroup,
// where one is set, rounded up.
unsigned VerfuegbareKerne();

// The CPU quota of the process's cgroup and of every cgroup above it (the
// smallest counts), in processors rounded up: cgroup v2 cpu.max, v1
// cpu.cfs_quota_us over cpu.cfs_period_us; 0 where none is set or none can
// be read. The files are read below `wurzel` ("" for the real ones):
// /proc/self/cgroup, and the hierarchies under /sys/fs/cgroup.
unsigned KerneNachKontingent(const std::string& wurzel);

// A thread doing arbeit, started by the system; throws std::system_error
// where it cannot be started, as std::thread does.
std::thread StarteThread(std::function<void()> arbeit);

// Kilobytes of physical memory; 0 where the system does not tell.
std::uint64_t PhysischerSpeicherKB();
