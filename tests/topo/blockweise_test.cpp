// Grid records read and written in blocks on several threads give what the
// sequential reader and writer give, byte for byte: exit status, diagnostic,
// log and output, wherever the block edges fall and whatever form the
// records take. Whole jobs run in-process, so that ThreadSanitizer sees the
// threads.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "job_im_prozess.h"
#include "run/lauf.h"
#include "systemeingriff.h"
#include "testlauf.h"
#include "topo/blockweise.h"

namespace fs = std::filesystem;

namespace {

// A grid record in one of the forms a file may use, all of which stand for
// their point: the fixed form, and free-format lists with commas, tabs,
// exponents, repeat counts or no decimal points.
std::string Satz(int ix, int iy, int form) {
  const std::string x = std::to_string(ix), y = std::to_string(iy);
  const std::string h = std::to_string(100 + (ix * 37 + iy * 11) % 500) + "." + std::to_string(ix % 10);
  switch (form) {
    case 1: return x + "," + y + ",1000.,2500.," + h + "\r\n";
    case 2: return x + "\t" + y + "\t1.0e3\t2.5E3\t" + h + "\r\n";
    case 3: return " " + x + " " + y + " 2*1000. " + h + "\n";
    case 4: return x + " " + y + " 1000 2500 " + h + "  /\r\n";
    default: return FesterPunkt(ix, iy, "1000.", "2500.", h, "  3  0.06    0.90");
  }
}

std::string Gitter(int nx, int ny, std::uint32_t saat) {
  std::mt19937 zufall(saat);
  return Topdatei{nx, ny, 2, -1, -1, {}, [&](int ix, int iy) { return Satz(ix, iy, zufall() % 3 == 0 ? 1 + zufall() % 4 : 0); }}
      .text();
}

TEST(Blockweise, AlleFormenGebenDieselbenBytes) {
  const std::string top = Gitter(60, 40, 7);
  const Ergebnis nacheinander = Job(top, 1, kGross);
  ASSERT_EQ(nacheinander.status, 0) << nacheinander.fehler;
  for (const unsigned threads : {2u, 3u})
    for (const std::size_t block : {std::size_t{61}, std::size_t{1000}, kGross})
      EXPECT_EQ(Job(top, threads, block), nacheinander) << threads << " threads, blocks of " << block;
}

TEST(Blockweise, GrosseGitterInVielenBloecken) {
  const std::string top = Gitter(400, 300, 11);
  const Ergebnis nacheinander = Job(top, 1, kGross);
  ASSERT_EQ(nacheinander.status, 0) << nacheinander.fehler;
  EXPECT_EQ(Job(top, 2, 50000), nacheinander);
}

// A fault of each kind at every few records, with blocks of a few records:
// the first fault in file order is reported with its record and column.
TEST(Blockweise, FehlerGleichWoImmerDieBlockgrenzeLiegt) {
  const int nx = 22, ny = 24;
  const std::string gut = Gitter(nx, ny, 3);
  const std::size_t gitter = Standardkopf(nx, ny, 2).size();
  const char* const schaeden[] = {"   5   5     1000.     2500.   1x.00\r\n",  // bad character
                                  "   5   5     1000.\r\n",                    // runs on
                                  "   6   5     1000.     2500.   12.00\r\n",  // numbering
                                  "   5   5     1000.     2500.  12,005\r\n",  // decimal comma
                                  "   5   5     1000.     2500.   1e99\r\n"};  // out of range
  int faelle = 0;
  std::size_t stelle = gitter;
  for (int k = 0; stelle < gut.size(); ++k) {
    const std::size_t ende = gut.find('\n', stelle) + 1;
    if (k % 7 == 0 || k < 3 || ende == gut.size()) {
      std::string top = gut;
      top.replace(stelle, ende - stelle, schaeden[faelle % std::size(schaeden)]);
      const Ergebnis nacheinander = Job(top, 1, kGross);
      EXPECT_NE(nacheinander.status, 0) << "record " << k;
      EXPECT_EQ(Job(top, 2, 97), nacheinander) << "record " << k;
      ++faelle;
    }
    stelle = ende;
  }
  EXPECT_GT(faelle, 80);
}

// A device that fills before a record whose YDX does not fit its columns:
// the run ends as with one thread, with the failed write or the record,
// wherever the record lies around the first and second hand-over of the
// writer's buffer. The blocks reach the system at the same records.
TEST(Blockweise, VolleAusgabeVorEinemFehlerWieNacheinander) {
  const int nx = 60, ny = 40;
  const auto gitter = [&](int fx, int fy) {
    return Topdatei{nx, ny, 2, -1, -1, {}, [&](int ix, int iy) {
                      const std::string h = std::to_string(100 + (ix * 37 + iy * 11) % 500) + ".5";
                      // Blanks at the end of some: their room is more than they take.
                      return FesterPunkt(ix, iy, ix == fx && iy == fy ? "1e12" : "1000.", "2500.", h,
                                         ix % 3 ? "  3  0.06" : "  3  0.06" + std::string(ix, ' '));
                    }}
        .text();
  };
  const std::string steuer = "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n";
  const Ergebnis gut = Job(gitter(-9, -9), 1, kGross);
  ASSERT_EQ(gut.status, 0) << gut.fehler;
  const std::size_t kopf = Standardkopf(nx, ny, 2).size();
  int faelle = 0, schreibfehler = 0;
  for (const std::size_t uebergabe : {std::size_t{1} << 16, std::size_t{2} << 16}) {
    for (std::size_t anfang = kopf; anfang < gut.ausgabe.size(); anfang = gut.ausgabe.find('\n', anfang) + 1) {
      if (anfang + 2500 < uebergabe || anfang > uebergabe + 300) continue;
      const int ix = std::stoi(gut.ausgabe.substr(anfang, 4)), iy = std::stoi(gut.ausgabe.substr(anfang + 4, 4));
      const std::string top = gitter(ix, iy);
      const std::uint64_t platz = uebergabe - (std::size_t{1} << 16) + 100;  // the last hand-over fails
      const Ergebnis nacheinander = Job(top, 1, kGross, steuer, platz);
      EXPECT_NE(nacheinander.status, 0) << ix << ", " << iy;
      schreibfehler += nacheinander.status == 12;
      for (const auto& [threads, block] :
           {std::pair{2u, std::size_t{1500}}, std::pair{3u, std::size_t{7000}}, std::pair{2u, std::size_t{40000}}})
        EXPECT_EQ(Job(top, threads, block, steuer, platz), nacheinander)
            << "point " << ix << ", " << iy << ", " << threads << " threads, blocks of " << block;
      ++faelle;
    }
  }
  EXPECT_GT(faelle, 40);
  EXPECT_GT(schreibfehler, 0);
  EXPECT_LT(schreibfehler, faelle);
}

// The writer reads the input again; a file that lost its end meanwhile, or
// has more records after the grid, behaves the same on every thread count.
TEST(Blockweise, EndeDerDatei) {
  const std::string top = Gitter(30, 30, 5);
  for (const std::string& variante :
       {top + "nach dem Gitter\r\n" + std::string(5000, 'z'),
        top.substr(0, top.size() - 2),  // the last record without its line end
        top + Satz(0, 32, 0)}) {        // a row the size record left out
    const Ergebnis nacheinander = Job(variante, 1, kGross);
    EXPECT_EQ(Job(variante, 2, 128), nacheinander);
  }
}

// The fuzzer's seed inputs: the first two bytes give the control file's
// length, the topography file follows it.
TEST(Blockweise, Fuzzkorpus) {
  for (const auto& eintrag : fs::directory_iterator(fs::path(KRAGEN_SOURCE_DIR) / "fuzz/corpus/lauf")) {
    std::ifstream datei(eintrag.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(datei), {}};
    ASSERT_GE(bytes.size(), 2u);
    const std::size_t laenge = std::min<std::size_t>(static_cast<unsigned char>(bytes[0]) |
                                                         static_cast<unsigned char>(bytes[1]) << 8,
                                                     bytes.size() - 2);
    const std::string steuer = bytes.substr(2, laenge), top = bytes.substr(2 + laenge);
    EXPECT_EQ(Job(top, 2, 100, steuer), Job(top, 1, kGross, steuer)) << eintrag.path();
  }
}

// Threads that cannot be started and buffers that cannot be had, at the
// start or on the way (a long record outgrows its block), only mean fewer
// threads or the sequential reader and writer, taking over where the blocks
// stopped: the same bytes.
TEST(Blockweise, OhneThreadsOderSpeicherDieselbenBytes) {
  std::string top = Gitter(100, 60, 13);
  const std::string lang = Satz(50, 50, 0);
  top.replace(top.find(lang), lang.size(), lang.substr(0, lang.size() - 2) + std::string(400000, 'r') + "\r\n");
  const Ergebnis nacheinander = Job(top, 1, kGross);
  ASSERT_EQ(nacheinander.status, 0) << nacheinander.fehler;
  struct Grenze {
    unsigned threads;
    std::size_t puffer;
  };
  for (const Grenze grenze : {Grenze{0, ~std::size_t{0}}, Grenze{1, ~std::size_t{0}}, Grenze{2, ~std::size_t{0}},
                              Grenze{~0u, 1000}, Grenze{~0u, 300000}}) {
    for (const unsigned threads : {2u, 1024u}) {
      Systemeingriff eingriff;
      eingriff.threadgrenze(grenze.threads);
      eingriff.puffergrenze(grenze.puffer);
      EXPECT_EQ(Job(top, threads, 61), nacheinander)
          << threads << " threads, " << grenze.threads << " startable, buffers up to " << grenze.puffer;
    }
  }
}

TEST(Blockweise, Threadzahl) {
  const unsigned kerne = VerfuegbareKerne();
  EXPECT_EQ(Threadzahl(1, 10), 1u);
  EXPECT_EQ(Threadzahl(3, 10), std::min(3u, kerne));
  EXPECT_EQ(Threadzahl(1024, 10), kerne);
  EXPECT_EQ(Threadzahl(0, 1000), 1u);
  EXPECT_EQ(Threadzahl(0, 10000000), kerne);
}

}  // namespace
