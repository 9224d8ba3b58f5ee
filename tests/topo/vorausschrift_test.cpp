// The copy written ahead while the grid is read ends a run exactly as the
// writer ends it alone, byte for byte: status, diagnostic, log and output,
// on one thread or several, whether the copy is taken over or must be
// dropped on the way.
#include "topo/vorausschrift.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "job_im_prozess.h"
#include "smoothing/kragenglaettung.h"
#include "topo/topleser.h"

namespace {

constexpr int K = 10, P = 10;  // as Job's control file gives them

struct Fall {
  const char* name;
  int nx, ny;
  std::function<std::string(int ix, int iy)> punkt;
  bool uebernommen;  // the copy reaches the output
};

void PrintTo(const Fall& fall, std::ostream* os) { *os << fall.name; }

std::string Hoehe(int ix, int iy) {
  return std::to_string(100 + (ix * 37 + iy * 11) % 500) + "." + std::to_string(ix % 10);
}

std::string FreierPunkt(int ix, int iy, const std::string& h) {
  return std::to_string(ix) + " " + std::to_string(iy) + " 1 1 " + h + "\r\n";
}

// In the collar (first rows), or in the core of a 40 by 30 grid.
bool Kragenpunkt(int ix, int iy) { return ix == 3 && iy == 2; }
bool Kernpunkt(int ix, int iy) { return ix == 20 && iy == 15; }

const Fall kFaelle[] = {
    {"FesteForm", 40, 30,
     [](int ix, int iy) { return FesterPunkt(ix, iy, "1000.", "2500.", Hoehe(ix, iy), "  3  0.06"); }, true},
    {"FreieFormenUndKurzeSaetze", 40, 30,
     [](int ix, int iy) {
       const std::string x = std::to_string(ix), y = std::to_string(iy);
       switch ((ix + 3 * iy) % 4) {
         case 0: return x + "," + y + ",1000.,2500.," + Hoehe(ix, iy) + "\r\n";
         case 1: return x + "\t" + y + "\t1.0e3\t2.5E3\t" + Hoehe(ix, iy) + "\n";
         case 2: return " " + x + " " + y + " 2*1000. " + Hoehe(ix, iy) + "\r\n";
         default: return FesterPunkt(ix, iy, "1000.", "2500.", Hoehe(ix, iy), "");
       }
     },
     true},
    {"LangeSaetzeMitEndblanks", 40, 30,
     [](int ix, int iy) {
       std::string rest(1, ' ');
       rest.append(static_cast<std::size_t>(ix * iy % 300), 'r').append(static_cast<std::size_t>(ix % 4), ' ');
       return FesterPunkt(ix, iy, "1000.", "2500.", Hoehe(ix, iy), rest);
     },
     true},
    // Past four times the copy's first buffer, where it moves to the larger one.
    {"UeberDenErstenPufferHinaus", 120, 60,
     [](int ix, int iy) {
       std::string rest(1, ' ');
       rest.append(static_cast<std::size_t>(40 + (ix * 7 + iy) % 60), 'r');
       return FesterPunkt(ix, iy, "1000.", "2500.", Hoehe(ix, iy), rest);
     },
     true},
    {"OhneKern", 22, 30, [](int ix, int iy) { return FesterPunkt(ix, iy, "1000.", "2500.", Hoehe(ix, iy), " x"); },
     true},
    {"VerschobenerUrsprung", 40, 30,
     [](int ix, int iy) { return FesterPunkt(ix + 5, iy + 7, "1000.", "2500.", Hoehe(ix, iy), " x"); }, true},
    {"NichtEndlichImKern", 40, 30,
     [](int ix, int iy) { return Kernpunkt(ix, iy) ? FreierPunkt(ix, iy, "nan") : EinfacherPunkt(ix, iy); }, true},
    // Written left-aligned, the prefix loses its blanks with a blank rest:
    // the smoothed height would change the record's length.
    {"NichtEndlichImKragen", 40, 30,
     [](int ix, int iy) {
       return Kragenpunkt(ix, iy) ? FreierPunkt(ix, iy, "inf") : EinfacherPunkt(ix, iy);
     },
     false},
    {"SterneImKragen", 40, 30,
     [](int ix, int iy) {
       return FesterPunkt(ix, iy, "1000.", "2500.", Kragenpunkt(ix, iy) ? "99999.5" : Hoehe(ix, iy), " x");
     },
     false},
    // Longer than the copy's buffer: left to the writer, whose buffer alone grows.
    {"LangerSatzImKragen", 40, 30,
     [](int ix, int iy) {
       return FesterPunkt(ix, iy, "1000.", "2500.", Hoehe(ix, iy),
                          Kragenpunkt(ix, iy) ? " " + std::string(100000, 'r') : std::string(" x"));
     },
     false},
    {"SterneImKern", 40, 30,
     [](int ix, int iy) {
       return FesterPunkt(ix, iy, Kernpunkt(ix, iy) ? "1e12" : "1000.", "2500.", Hoehe(ix, iy), " x");
     },
     false},
};

class Vorausschriften : public testing::TestWithParam<Fall> {
 protected:
  std::string Top() const {
    const Fall& fall = GetParam();
    return Topdatei{fall.nx, fall.ny, 2, -1, -1, {}, fall.punkt}.text();
  }
};

// Read with the copy written ahead, smoothed, and the copy handed to an
// output; `dazwischen` runs on the working directory before the output opens.
bool Uebernommen(const std::string& top, unsigned threads,
                 const std::function<void(const std::filesystem::path&)>& dazwischen = {}) {
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", top);
  std::filesystem::create_directory(wd.pfad() / "aus");
  const std::string ausgabe = (wd.pfad() / "aus" / "glatt.top").string();
  Topleser leser((wd.pfad() / "gelaende.top").string());
  const Topgroessen g = leser.leseGroessen();
  Gitterfelder felder;
  EXPECT_FALSE(ErzeugeGitterfelder(felder, g.Nx - 2, g.Ny - 2, g.Nz));
  Vorausschrift vorab(ausgabe, felder.Nx, felder.Ny, K);
  EXPECT_TRUE(vorab.aktiv());
  leser.leseRest(felder, {threads}, {}, &vorab);
  GlaetteKragen(felder, K, P);
  if (dazwischen) dazwischen(wd.pfad());
  Ausgabedatei datei;
  EXPECT_TRUE(datei.oeffneZumErsetzen(ausgabe));
  return vorab.vollende(datei, felder, threads);
}

TEST_P(Vorausschriften, WieDerSchreiberAllein) {
  const std::string top = Top();
  const Ergebnis allein = Job(top, 1, kGross, "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n", kUnbegrenzt, false);
  for (const unsigned threads : {1u, 2u})
    for (const std::size_t block : {std::size_t{97}, kGross})
      EXPECT_EQ(Job(top, threads, block), allein) << threads << " threads, blocks of " << block;
}

// Where the system tells no mount of a folder (an emulator that passes the
// call on without it), no copy is ever taken over.
// The copy written ahead is a file without a name: Linux's alone.
bool UebernahmeMoeglich() {
  static const bool moeglich = KRAGEN_LINUX && Uebernommen(Topdatei{40, 30, 2, -1, -1, {}, kFaelle[0].punkt}.text(), 1);
  return moeglich;
}

TEST_P(Vorausschriften, UebernommenOderVerworfen) {
  if (!UebernahmeMoeglich()) GTEST_SKIP() << "no mount of a folder told here";
  for (const unsigned threads : {1u, 2u}) EXPECT_EQ(Uebernommen(Top(), threads), GetParam().uebernommen) << threads;
}

INSTANTIATE_TEST_SUITE_P(Gitter, Vorausschriften, testing::ValuesIn(kFaelle),
                         [](const testing::TestParamInfo<Fall>& info) { return info.param.name; });

// Only beside an output that a temporary file takes the place of: never
// beside a device, whose folder may hold its files in memory, or a FIFO.
TEST(Vorausschrift, NurWoEineVorlaeufigeDateiErsetzt) {
  if (UnterWine() || !KRAGEN_LINUX) GTEST_SKIP() << "Linux files";
  Arbeitsverzeichnis wd;
  ASSERT_EQ(mkfifo((wd.pfad() / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", wd.pfad() / "nichts");
  for (const std::string& name : {std::string("/dev/null"), (wd.pfad() / "nichts").string(),
                                  (wd.pfad() / "fifo").string(), (wd.pfad() / "fehlt" / "glatt.top").string(),
                                  std::string()})
    EXPECT_FALSE(Vorausschrift(name, 20, 20, K).aktiv()) << name;
  EXPECT_TRUE(Vorausschrift((wd.pfad() / "glatt.top").string(), 20, 20, K).aktiv());
}

// The output's folder mounted over itself while the grid is read: the same
// folder by device and inode, but no link crosses the mounts, so the copy
// must not be taken over (in a mount namespace of a child of its own).
TEST(Vorausschrift, NichtUeberEineBindungHinweg) {
  if (UnterWine()) GTEST_SKIP() << "Linux mounts";
  const std::string top = Topdatei{40, 30, 2, -1, -1, {}, kFaelle[0].punkt}.text();
  const pid_t kind = fork();
  if (kind == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(2);
    const bool gebunden = !Uebernommen(top, 1, [](const std::filesystem::path& wd) {
      const std::string aus = (wd / "aus").string();
      if (mount(aus.c_str(), aus.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(2);
    });
    if (!UebernahmeMoeglich()) _exit(3);
    _exit(gebunden ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(kind, &status, 0), kind);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no mount namespace to be had";
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no mount of a folder told here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A whole run in a child process, its output in the folder aus, after
// `vorbereiten` there (limits, mounts): exit status, log and output; 2 where
// the preparation could not be made.
std::string EndeImKind(const std::string& top, bool vorab,
                       const std::function<bool(const std::filesystem::path&)>& vorbereiten) {
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\naus/glatt.top\r\n10\r\n10\r\n");
  std::filesystem::create_directory(wd.pfad() / "aus");
  const pid_t kind = fork();
  if (kind == 0) {
    std::freopen("/dev/null", "w", stderr);
    if (!vorbereiten(wd.pfad())) _exit(2);
    _exit(FuehreLaufAus({wd.pfad(), {2, kBlockgroesse, vorab}}).status);
  }
  int status = 0;
  waitpid(kind, &status, 0);
  return std::to_string(status) + "\n" + wd.lies("Kragenglaetter.log") + wd.lies("aus/glatt.top");
}

// The copy written ahead takes descriptors and a file of its own: with few
// of them, it is dropped where the run needs them, so that at every limit
// the run ends as without the copy.
TEST(Vorausschrift, WenigeDeskriptorenWieOhne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' runtimes need descriptors of their own, and fail without them";
#endif
  if (UnterWine()) GTEST_SKIP() << "in-process";
  const std::string top = Topdatei{40, 30, 2, -1, -1, {}, kFaelle[0].punkt}.text();
  int erfolge = 0;
  for (rlim_t grenze = 4; grenze <= 24; ++grenze) {
    const auto begrenze = [&](const std::filesystem::path&) {
      const rlimit r{grenze, grenze};
      return setrlimit(RLIMIT_NOFILE, &r) == 0;
    };
    const std::string mit = EndeImKind(top, true, begrenze);
    EXPECT_EQ(mit, EndeImKind(top, false, begrenze)) << grenze << " descriptors";
    erfolge += mit.starts_with("0\n");
  }
  EXPECT_GT(erfolge, 0);
}

TEST(Vorausschrift, WenigeDateienWieOhne) {
  if (UnterWine()) GTEST_SKIP() << "Linux mounts";
  const std::string top = Topdatei{40, 30, 2, -1, -1, {}, kFaelle[0].punkt}.text();
  for (int inodes = 2; inodes <= 5; ++inodes) {
    // The output's folder on a file system of its own with room for few files.
    const auto klein = [&](const std::filesystem::path& wd) {
      const std::string aus = (wd / "aus").string(), optionen = "nr_inodes=" + std::to_string(inodes);
      return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
             mount("tmpfs", aus.c_str(), "tmpfs", 0, optionen.c_str()) == 0;
    };
    const std::string mit = EndeImKind(top, true, klein);
    if (mit.starts_with("512\n")) GTEST_SKIP() << "no mount namespace to be had";
    EXPECT_EQ(mit, EndeImKind(top, false, klein)) << inodes << " files";
  }
}

// A device that fills: the output opened for the writer counts what is
// written through it, so the copy is dropped and the run fails where it
// fails without it.
TEST(Vorausschrift, VolleAusgabeWieOhne) {
  const std::string steuer = "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n";
  const auto namens = [](std::string_view name) -> const Fall& {
    return *std::find_if(std::begin(kFaelle), std::end(kFaelle), [&](const Fall& f) { return f.name == name; });
  };
  const struct {
    const Fall& fall;
    std::uint64_t platz;
  } volle[] = {{namens("FesteForm"), 100},
               {namens("FesteForm"), 30000},
               {namens("FesteForm"), 70000},
               {namens("UeberDenErstenPufferHinaus"), 300000},
               {namens("UeberDenErstenPufferHinaus"), 600000}};
  for (const auto& [fall, platz] : volle) {
    const std::string top = Topdatei{fall.nx, fall.ny, 2, -1, -1, {}, fall.punkt}.text();
    const Ergebnis allein = Job(top, 1, kGross, steuer, platz, false);
    EXPECT_NE(allein.status, 0);
    for (const unsigned threads : {1u, 2u})
      EXPECT_EQ(Job(top, threads, 500, steuer, platz), allein) << fall.name << ", " << platz << " bytes";
  }
}

}  // namespace
