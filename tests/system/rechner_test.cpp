// The CPU quota of a cgroup, read from a made-up tree of its files: v2 and
// v1, set on the process's own group or on one above it (the smallest
// counts), rounded up, and none where nothing or nothing sensible is set.
#include "system/rechner.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testlauf.h"

namespace {

// One made-up system: the text naming the process's groups, the limit files, and the number of
// cores that must come out.
struct Baum {
  const char* name;
  std::string cgroup;                                      // /proc/self/cgroup
  std::vector<std::pair<std::string, std::string>> dateien;  // below /sys/fs/cgroup
  // Quota divided by period, rounded up; 0 means that no limit applies.
  unsigned kerne;
};

// In V2Eigene 250000 / 100000 = 2.5 gives 3. In V2KleinsteZaehlt the group has 8 cores but its
// parent half a one, so the parent decides and the result is 1, not 0. The v1 directory bears the
// controller list in the order the cgroup line has it. AusDemBaumHeraus holds a well-formed quota
// of one core, but its path climbs out of the cgroup tree, so it must not count.
const Baum kBaeume[] = {
    {"V2OhneGrenze", "0::/user.slice/a.scope\n", {{"user.slice/a.scope/cpu.max", "max 100000\n"}}, 0},
    {"V2Eigene", "0::/user.slice/a.scope\n", {{"user.slice/a.scope/cpu.max", "250000 100000\n"}}, 3},
    {"V2Genau", "0::/job\n", {{"job/cpu.max", "200000 100000\n"}}, 2},
    {"V2Darueber", "0::/user.slice/a.scope\n",
     {{"user.slice/a.scope/cpu.max", "max 100000\n"}, {"user.slice/cpu.max", "150000 100000\n"}}, 2},
    {"V2KleinsteZaehlt", "0::/a/b\n", {{"a/b/cpu.max", "800000 100000\n"}, {"a/cpu.max", "50000 100000\n"}}, 1},
    {"V2ImContainer", "0::/\n", {{"cpu.max", "400000 100000\n"}}, 4},
    {"V1", "12:cpu,cpuacct:/docker/x\n1:name=systemd:/docker/x\n",
     {{"cpu,cpuacct/docker/x/cpu.cfs_quota_us", "350000\n"}, {"cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n"}},
     4},
    {"V1OhneGrenze", "4:cpuacct,cpu:/\n",
     {{"cpuacct,cpu/cpu.cfs_quota_us", "-1\n"}, {"cpuacct,cpu/cpu.cfs_period_us", "100000\n"}}, 0},
    {"Unsinn", "0::/x\n", {{"x/cpu.max", "viel 100000\n"}}, 0},
    {"NullPeriode", "0::/x\n", {{"x/cpu.max", "100000 0\n"}}, 0},
    {"AusDemBaumHeraus", "0::/../../etc\n", {{"../../etc/cpu.max", "100000 100000\n"}}, 0},
    {"NichtsDa", "", {}, 0},
};

class Kontingent : public testing::TestWithParam<Baum> {};

TEST_P(Kontingent, KerneNachDemKontingent) {
  const Baum& baum = GetParam();
  Arbeitsverzeichnis wurzel;
  // Without a text the file is not made at all, so NichtsDa meets a missing file.
  if (!baum.cgroup.empty()) wurzel.schreibe("proc/self/cgroup", baum.cgroup);
  for (const auto& [name, inhalt] : baum.dateien) wurzel.schreibe("sys/fs/cgroup/" + name, inhalt);
  EXPECT_EQ(KerneNachKontingent(wurzel.pfad().string()), baum.kerne);
}

INSTANTIATE_TEST_SUITE_P(, Kontingent, testing::ValuesIn(kBaeume),
                         [](const testing::TestParamInfo<Baum>& info) { return std::string(info.param.name); });

TEST(Rechner, VerfuegbareKerneHoechstensDasKontingent) {
  const unsigned kontingent = KerneNachKontingent("");
  EXPECT_GE(VerfuegbareKerne(), 1u);
  // The quota depends on the machine running the test; 0 is no upper bound, so it is compared only
  // when one is set.
  if (kontingent > 0) {
    EXPECT_LE(VerfuegbareKerne(), kontingent);
  }
}

}  // namespace
