// Faults of the file system and hostile inputs, end to end: every run ends
// with the tool's own log line or a diagnostic and its status, nothing hangs,
// and no input file changes.
#include <filesystem>
#include <set>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testlauf.h"

namespace {

const std::string kErfolg = " Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!\r\n";

std::string Steuer(const std::string& aus = "glatt.top") {
  return "gelaende.top\r\n" + aus + "\r\n10\r\n10\r\n";
}

// The length of a UTF-8 character at i from U+00A0 on (no C1 control), or 0.
std::size_t Utf8Druckbar(const std::string& text, std::size_t i) {
  const auto b = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  if (b(i) == 0xC2) return b(i + 1) >= 0xA0 && b(i + 1) <= 0xBF ? 2 : 0;
  const std::size_t n = b(i) >= 0xC3 && b(i) <= 0xDF ? 2 : b(i) >= 0xE0 && b(i) <= 0xEF ? 3
                                                      : b(i) >= 0xF0 && b(i) <= 0xF4 ? 4 : 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

// Standard error that a terminal can show safely: no control bytes but line
// ends and tabs, no C1 controls, nothing but ASCII and whole UTF-8
// characters, no line longer than a diagnostic's window and its own words.
void ErwarteHarmloseDiagnose(const std::string& fehler, const std::string& fall = "") {
  std::size_t zeilenanfang = 0;
  for (std::size_t i = 0; i < fehler.size(); ++i) {
    const auto b = static_cast<unsigned char>(fehler[i]);
    if (b >= 0x80) {
      const std::size_t n = Utf8Druckbar(fehler, i);
      EXPECT_GT(n, 0u) << fall << ": byte " << static_cast<int>(b) << " at " << i << " of\n" << fehler;
      if (n > 0) i += n - 1;
      continue;
    }
    EXPECT_FALSE((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F)
        << fall << ": byte " << static_cast<int>(b) << " at " << i << " of\n" << fehler;
    if (b == '\n') {
      EXPECT_LE(i - zeilenanfang, 640u) << fall << ": line at " << zeilenanfang;
      zeilenanfang = i + 1;
    }
  }
  EXPECT_EQ(zeilenanfang, fehler.size()) << fall << ": last line without line end";
}

class Stoerfall : public testing::Test {
 protected:
  // Runs with these inputs and checks they came through unchanged.
  Laufergebnis Starte(const std::string& top, const std::string& steuer) {
    wd.schreibe("gelaende.top", top);
    wd.schreibe("Kragenglaetter.inp", steuer);
    const Laufergebnis lauf = wd.starte();
    EXPECT_EQ(wd.lies("gelaende.top"), top);
    EXPECT_EQ(wd.lies("Kragenglaetter.inp"), steuer);
    return lauf;
  }
  std::string Protokoll() const { return wd.lies("Kragenglaetter.log"); }
  Arbeitsverzeichnis wd;
};

TEST_F(Stoerfall, AusgabeAufVollemGeraet) {
  const Laufergebnis lauf = Starte(EinfachesGitter(22, 22), Steuer("/dev/full"));
  EXPECT_EQ(lauf.status, 12);
  EXPECT_NE(lauf.fehler.find("/dev/full"), std::string::npos) << lauf.fehler;
  EXPECT_NE(lauf.fehler.find("No space left on device"), std::string::npos) << lauf.fehler;
  EXPECT_EQ(Protokoll().find("erfolgreich geschrieben"), std::string::npos);
  EXPECT_NE(Protokoll().find("erfolgreich gelesen"), std::string::npos);
}

// A success line that cannot be written, whatever the reason (a FIFO as the
// log whose reader stopped after eight lines, the log a link to standard
// output and that a pipe read the same way): status 12, and the previous
// output stands as it was, with nothing left beside it. Many passes give
// the reader time to go before the ninth line comes.
TEST_F(Stoerfall, ErfolgszeileScheitertVorigeAusgabeBleibt) {
  if (UnterWine()) GTEST_SKIP() << "POSIX FIFOs and links";
  struct Fall {
    const char* name;
    const char* befehl;  // %s: the tool
  };
  for (const Fall& fall : {Fall{"FIFO", "mkfifo Kragenglaetter.log && { head -n 8 Kragenglaetter.log >/dev/null & } && "
                                        "%s; echo $? >status"},
                           Fall{"pipe", "ln -s /dev/stdout Kragenglaetter.log && { %s; echo $? >status; } | "
                                        "head -n 8 >/dev/null"}}) {
    SCOPED_TRACE(fall.name);
    Arbeitsverzeichnis ordner;
    ordner.schreibe("gelaende.top", EinfachesGitter(60, 60));
    ordner.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n20000\r\n");
    ordner.schreibe("glatt.top", "vorher\r\n");
    char befehl[512];
    std::snprintf(befehl, sizeof befehl, fall.befehl, Pruefling().c_str());
    ordner.schreibe("lauf.sh", std::string(befehl) + "\n");
    ordner.starte("", true, "timeout 60 sh lauf.sh", " ");
    EXPECT_EQ(ordner.lies("status"), "12\n");
    EXPECT_EQ(ordner.lies("glatt.top"), "vorher\r\n");
    for (const auto& eintrag : std::filesystem::directory_iterator(ordner.pfad()))
      EXPECT_NE(eintrag.path().filename().string().rfind(".kragen-", 0), 0u) << eintrag.path();
  }
}

// A log whose reader stalls holds no signal back while the success line
// waits for room: SIGTERM then puts the previous output back and ends the
// run as killed, with nothing left beside the output.
TEST_F(Stoerfall, StockenderLeserHaeltKeinSignalAuf) {
  if (UnterWine()) GTEST_SKIP() << "POSIX FIFOs and signals";
  wd.schreibe("gelaende.top", EinfachesGitter(60, 60));
  wd.schreibe("Kragenglaetter.inp", Steuer());
  ASSERT_EQ(wd.starte().status, 0);
  const std::size_t vorErfolg = Protokoll().size() - kErfolg.size();
  wd.schreibe("glatt.top", "vorher\r\n");
  std::filesystem::remove(wd.pfad() / "Kragenglaetter.log");
  ASSERT_EQ(mkfifo((wd.pfad() / "Kragenglaetter.log").c_str(), 0600), 0);
  // Held open for reading and writing and filled so that every line but
  // the last still fits; nobody reads it.
  const int fifo = open((wd.pfad() / "Kragenglaetter.log").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  const int kapazitaet = fcntl(fifo, F_GETPIPE_SZ);
  ASSERT_GT(kapazitaet, static_cast<int>(vorErfolg + 4096));
  const std::string fuellung(4096, 'x');
  std::size_t frei = static_cast<std::size_t>(kapazitaet);
  for (; frei > 4096; frei -= 4096) ASSERT_EQ(write(fifo, fuellung.data(), 4096), 4096);
  ASSERT_EQ(write(fifo, fuellung.data(), frei - vorErfolg - 20), static_cast<ssize_t>(frei - vorErfolg - 20));
  Hintergrundlauf lauf(wd);
  // The output is in place, the previous one under its hidden name: the
  // success line waits.
  bool wartet = false;
  for (int versuch = 0; versuch < 30000 && !wartet; ++versuch) {
    for (const std::string& name : Auflistung(wd.pfad())) wartet = wartet || name.starts_with(".kragen-");
    if (!wartet) usleep(1000);
  }
  ASSERT_TRUE(wartet);
  kill(lauf.pid(), SIGTERM);
  EXPECT_EQ(lauf.warte(std::chrono::seconds(20)), -SIGTERM);
  close(fifo);
  EXPECT_EQ(wd.lies("glatt.top"), "vorher\r\n");
  for (const std::string& name : Auflistung(wd.pfad())) EXPECT_FALSE(name.starts_with(".kragen-")) << name;
}

// An input reached by a path longer than the system takes at once is read
// through its folders, as the output is written.
TEST_F(Stoerfall, EingabeHinterEinemLangenPfad) {
  if (UnterWine()) GTEST_SKIP() << "POSIX path limits";
  const std::string top = EinfachesGitter(22, 22);
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", Steuer());
  ASSERT_EQ(wd.starte().status, 0);
  const std::string erwartet = wd.lies("glatt.top");
  std::string tief;
  while (tief.size() < 4200) tief += std::string(200, 'd') + "/";
  // Made folder by folder, as no call takes the whole path.
  wd.schreibe("tief.sh", "for t in $(seq " + std::to_string(tief.size() / 201) + "); do mkdir " +
                             std::string(200, 'd') + " && cd " + std::string(200, 'd') +
                             " || exit 1; done; cp '" + (wd.pfad() / "gelaende.top").string() + "' .\n");
  wd.starte("", true, "bash tief.sh", " ");
  wd.schreibe("Kragenglaetter.inp", Steuer().replace(0, 12, (wd.pfad() / tief / "gelaende.top").string()));
  std::filesystem::remove(wd.pfad() / "glatt.top");
  const Laufergebnis lauf = wd.starte();
  EXPECT_EQ(lauf.status, 0) << lauf.fehler;
  EXPECT_TRUE(Protokoll().ends_with(kErfolg)) << Protokoll().substr(Protokoll().size() - 200);
  EXPECT_TRUE(wd.lies("glatt.top") == erwartet);
}

TEST_F(Stoerfall, EingabeIstEinOrdner) {
  std::filesystem::create_directory(wd.pfad() / "ordner");
  wd.schreibe("Kragenglaetter.inp", "ordner\r\nglatt.top\r\n10\r\n10\r\n");
  const Laufergebnis lauf = wd.starte();
  EXPECT_EQ(lauf.status, 12);
  EXPECT_NE(lauf.fehler.find("ordner"), std::string::npos) << lauf.fehler;
  EXPECT_EQ(Protokoll().find("FEHLER"), std::string::npos);
}

// A grid the records' layout cannot number (more than 9998 stored columns
// or 998 stored rows) is refused with that layout's diagnostic right after
// its size line, before memory is asked for it, however large it is.
TEST_F(Stoerfall, RiesigeGitterEndenMitDemSatzformat) {
  for (const char* groessen : {"Nz 2 Ny 2000000000 Nx 2000000000", "Nz 2 Ny 2147483647 Nx 2147483647",
                               "Nz 2 Ny 3000000 Nx 3000000", "Nz 2 Ny 22 Nx 2147483647", "Nz 2 Ny 999 Nx 22"}) {
    const Laufergebnis lauf = Starte(std::string(groessen) + "\r\n", Steuer());
    EXPECT_EQ(lauf.status, 8) << groessen << "\n" << lauf.fehler;
    EXPECT_NE(lauf.fehler.find("do not fit the four columns"), std::string::npos) << lauf.fehler;
    EXPECT_TRUE(Protokoll().ends_with(" Nx,Ny,Nz aus ORVANT-Top-Datei: ")
                    ? false
                    : Protokoll().rfind("Nx,Ny,Nz") != std::string::npos) << Protokoll();
  }
}

// The writer reads the input again: a FIFO (even one nobody writes into)
// or a pipe is refused at once with status 12, not waited on for ever.
TEST_F(Stoerfall, EingabeDieNurEinmalGelesenWerdenKann) {
  if (UnterWine()) GTEST_SKIP() << "POSIX FIFOs";
  ASSERT_EQ(mkfifo((wd.pfad() / "gelaende.top").c_str(), 0600), 0);
  wd.schreibe("Kragenglaetter.inp", Steuer());
  const Laufergebnis fifo = wd.starte("", true, "timeout 20 " + Pruefling());
  EXPECT_EQ(fifo.status, 12) << fifo.fehler;
  EXPECT_NE(fifo.fehler.find("read twice"), std::string::npos) << fifo.fehler;

  // Standard input a pipe, named as the input.
  wd.schreibe("Kragenglaetter.inp", "/dev/stdin\r\nglatt.top\r\n10\r\n10\r\n");
  wd.schreibe("rohr.sh", "printf 'Nz 2 Ny 22 Nx 22\\r\\n' | exec " + Pruefling() + " \"$@\"\n");
  const Laufergebnis rohr = wd.starte("", false, "timeout 20 sh rohr.sh");
  EXPECT_EQ(rohr.status, 12) << rohr.fehler;
  EXPECT_NE(rohr.fehler.find("read twice"), std::string::npos) << rohr.fehler;
  EXPECT_FALSE(wd.gibt("glatt.top"));
}

TEST_F(Stoerfall, ExtremeUndNegativeGroessen) {
  struct Fall { std::string kopf; int status; };
  for (const Fall& fall : {Fall{"Nz 2147483647 Ny 22 Nx 22", 12}, Fall{"Nz -2147483648 Ny 22 Nx 22", 12},
                           Fall{"Nz -5 Ny 22 Nx 22", 12}, Fall{"Nz 2 Ny -22 Nx 22", 0},
                           Fall{"Nz 2 Ny 22 Nx -2147483648", 0}}) {
    const Laufergebnis lauf = Starte(fall.kopf + "\r\nzwei\r\n", Steuer());
    EXPECT_EQ(lauf.status, fall.status) << fall.kopf << "\n" << lauf.fehler;
    if (fall.status == 0) {
      EXPECT_NE(Protokoll().find("Kragenbereich"), std::string::npos);
    }
  }
}

TEST_F(Stoerfall, UnfoermigeSaetze) {
  struct Fall { const char* name; std::string top; };
  const std::string gut = EinfachesGitter(22, 22);
  std::string nul = gut;
  nul[nul.find("\r\n3 3 1 1 3")] = '\0';
  std::string ohneZeilenende = gut;
  for (char& c : ohneZeilenende)
    if (c == '\n' || c == '\r') c = ' ';
  for (const Fall& fall : {Fall{"NulImGitter", nul}, Fall{"OhneZeilenende", ohneZeilenende},
                           Fall{"MegabyteSatz", std::string(3 << 20, '7')},
                           Fall{"LangerKopfsatz", "Nz 2 Ny 22 Nx 22" + std::string(5 << 20, ' ') + "x\r\n"},
                           Fall{"Leer", ""}}) {
    const Laufergebnis lauf = Starte(fall.top, Steuer());
    EXPECT_TRUE(lauf.status == 0 || lauf.status == 4 || lauf.status == 8 || lauf.status == 12)
        << fall.name << " " << lauf.status << "\n" << lauf.fehler;
    if (lauf.status == 0) {
      const std::string protokoll = Protokoll();
      EXPECT_EQ(protokoll.substr(protokoll.rfind('\n', protokoll.size() - 3) + 1, 7), " FEHLER") << fall.name;
    } else {
      EXPECT_FALSE(lauf.fehler.empty()) << fall.name;
    }
    ErwarteHarmloseDiagnose(lauf.fehler, fall.name);
  }
}

// A record that would clear the screen and retitle the terminal is shown
// with its control bytes named, the marker under the first of them.
TEST_F(Stoerfall, SteuerbytesImSatzErreichenDasTerminalNicht) {
  std::string top = EinfachesGitter(22, 22);
  const std::string satz = "3 3 1 1 3";
  const std::string boese = "3 3 1 1 \x1B[2J\x1B]0;x\x07\x9B" + std::string(3000, '7');
  top.replace(top.find("\r\n" + satz + "\r\n") + 2, satz.size(), boese);
  const Laufergebnis lauf = Starte(top, Steuer());
  EXPECT_EQ(lauf.status, 4) << lauf.fehler;
  ErwarteHarmloseDiagnose(lauf.fehler);
  const std::string gezeigt = "3 3 1 1 \\x1B[2J\\x1B]0;x\\x07\\x9B" + std::string(160 - 31, '7') + "...";
  EXPECT_NE(lauf.fehler.find("character 0x1B cannot stand in a number, file gelaende.top, record "),
            std::string::npos) << lauf.fehler;
  EXPECT_NE(lauf.fehler.find("\nposition 9 in the record:\n" + gezeigt + "\n        ?\n"),
            std::string::npos) << lauf.fehler;
}

TEST_F(Stoerfall, ZufallsbytesAlsEingaben) {
  std::mt19937 zufall(4711);
  auto bytes = [&](std::size_t n) {
    std::string text(n, '\0');
    for (char& c : text) c = static_cast<char>(zufall());
    return text;
  };
  for (int runde = 0; runde < 8; ++runde) {
    const Laufergebnis top = Starte(bytes(5000), Steuer());
    EXPECT_TRUE(top.status == 0 || top.status == 4 || top.status == 8 || top.status == 12) << top.fehler;
    ErwarteHarmloseDiagnose(top.fehler);
    const std::string steuer = bytes(300);
    wd.schreibe("Kragenglaetter.inp", steuer);
    const Laufergebnis lauf = wd.starte();
    EXPECT_TRUE(lauf.status == 0 || lauf.status == 12) << lauf.fehler;
    EXPECT_EQ(wd.lies("Kragenglaetter.inp"), steuer);
    EXPECT_NE(Protokoll().find("FEHLER"), std::string::npos);
  }
}

// However many threads are asked for, a run takes at most 16 bytes per
// stored point and 32 MiB beside them, and a run held to less address
// space than its threads would like gives the same bytes with fewer.
TEST_F(Stoerfall, SpeicherBleibtInDerRegelBeiJederThreadzahl) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers take memory and address space of their own";
#endif
  if (UnterWine()) GTEST_SKIP() << "Linux memory accounting";
  const int nx = 600, ny = 400;
  wd.schreibe("gelaende.top", EinfachesGitter(nx, ny));
  wd.schreibe("Kragenglaetter.inp", Steuer());
  const long regelKB = 16L * (nx + 2) * (ny + 2) / 1024 + 32 * 1024;
  for (const char* threads : {"1", "2", "64", "1024"}) {
    const long spitze = SpitzenspeicherKB(wd, std::string("--threads ") + threads);
    EXPECT_GT(spitze, 0) << threads;
    EXPECT_LE(spitze, regelKB) << threads << " threads";
  }
  const std::string ausgabe = wd.lies("glatt.top");
  std::filesystem::remove(wd.pfad() / "glatt.top");
  const Laufergebnis eng =
      wd.starte("", true, "ulimit -v " + std::to_string(regelKB + 40 * 1024) + " && " + Pruefling(), "--threads 1024");
  EXPECT_EQ(eng.status, 0) << eng.fehler;
  EXPECT_EQ(wd.lies("glatt.top"), ausgabe);
}

// Records of any length go through without being held whole: a text record
// of the header and grid records in the collar and in the core, each with a
// rest of 48 MiB, under a limit of address space that holds the rule's
// memory and not one of them; the output is that of the same file without
// the rests, each copied back where it stood.
TEST_F(Stoerfall, LangeSaetzeBleibenInDerRegel) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers take memory and address space of their own";
#endif
  if (UnterWine()) GTEST_SKIP() << "Linux memory accounting";
  const int nx = 100, ny = 80;
  const std::string kurz = Topdatei{nx, ny, 2, -1, -1, {}, [](int ix, int iy) {
                             return FesterPunkt(ix, iy, "1000.", "2500.", std::to_string(100 + ix % 7) + ".5", " 3");
                           }}.text();
  const std::string rest = " " + std::string(48 << 20, 'r') + std::string(70000, ' ');
    // Header record 2, the records with the indices (3, 5) in the collar and
  // (50, 40) in the core.
  const auto satzende = [&](const std::string& text, int nach) {
    std::size_t stelle = 0;
    for (int n = 0; n <= nach; ++n) stelle = text.find("\r\n", stelle) + 2;
    return stelle - 2;
  };
  const std::size_t kopf = Standardkopf(nx, ny, 2).size();
  // Where the record that follows the line end satzanfang begins with ends.
  const auto satzMit = [](const std::string& text, const std::string& satzanfang, std::size_t ab) {
    return text.find("\r\n", text.find(satzanfang, ab) + 2);
  };
  std::string lang = kurz;
  for (const std::string& anfang : {std::string("\r\n  50  40 "), std::string("\r\n   3   5 ")})
    lang.insert(satzMit(lang, anfang, kopf), rest);
  lang.insert(satzende(lang, 1), rest);
  wd.schreibe("Kragenglaetter.inp", Steuer());
  wd.schreibe("gelaende.top", kurz);
  ASSERT_EQ(wd.starte("", true, Pruefling(), "--threads 1").status, 0);
  std::string erwartet = wd.lies("glatt.top");
  const std::string getrimmt = rest.substr(0, rest.find_last_not_of(' ') + 1);
  const std::size_t ausKopf = satzende(erwartet, 9);
  for (const std::string& anfang : {std::string("\r\n  50  40 "), std::string("\r\n   3   5 ")})
    erwartet.insert(satzMit(erwartet, anfang, ausKopf), getrimmt);
  erwartet.insert(satzende(erwartet, 1), getrimmt);
  wd.schreibe("gelaende.top", lang);
  const long regelKB = 16L * (nx + 2) * (ny + 2) / 1024 + 32 * 1024;
  for (const char* threads : {"--threads 1", "--threads 4"}) {
    std::filesystem::remove(wd.pfad() / "glatt.top");
    const Laufergebnis eng =
        wd.starte("", true, "ulimit -v " + std::to_string(regelKB + 40 * 1024) + " && " + Pruefling(), threads);
    EXPECT_EQ(eng.status, 0) << threads << "\n" << eng.fehler;
    EXPECT_TRUE(wd.lies("glatt.top") == erwartet) << threads;
  }
}

// Under any limit of address space a run ends with its success or the
// memory diagnostic, never by abort, and leaves no file beside its output.
// Just below the least that suffices, the fields fit and something after
// them does not: those limits are tried closely.
TEST_F(Stoerfall, JedeSpeichergrenzeEndetGeordnet) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers take address space of their own";
#endif
  if (UnterWine()) GTEST_SKIP() << "Linux limits";
  wd.schreibe("gelaende.top", EinfachesGitter(1000, 500));
  wd.schreibe("Kragenglaetter.inp", Steuer());
  const auto laufeMit = [&](int kb) {
    const Laufergebnis lauf =
        wd.starte("", true, "ulimit -v " + std::to_string(kb) + " && " + Pruefling(), "--threads 4");
    EXPECT_TRUE(lauf.status == 0 || lauf.status == 16) << kb << " KB: " << lauf.status << "\n" << lauf.fehler;
    EXPECT_LE(Auflistung(wd.pfad()).size(), 4u) << kb << " KB";
    return lauf.status;
  };
  // The C library itself needs some megabytes; above that, search.
  int zuwenig = 10 * 1024, genug = 64 * 1024;
  ASSERT_EQ(laufeMit(zuwenig), 16);
  ASSERT_EQ(laufeMit(genug), 0);
  while (genug - zuwenig > 32) {
    const int mitte = (zuwenig + genug) / 2;
    (laufeMit(mitte) == 0 ? genug : zuwenig) = mitte;
  }
  for (int kb = genug - 32; kb > genug - 1024; kb -= 32) EXPECT_EQ(laufeMit(kb), 16) << kb << " KB";

  // Down to the least the program loader and the C library need: every
  // run they start ends in order, even where the runtime could not set up
  // its memory for faults. Just below, it is they that fail.
  const auto starte = [&](int kb) {
    return wd.starte("", true, "ulimit -v " + std::to_string(kb) + " && " + Pruefling(), "--threads 4");
  };
  int ungeordnet = 0, geordnet = zuwenig;
  while (geordnet - ungeordnet > 8) {
    const int mitte = (ungeordnet + geordnet) / 2;
    const int status = starte(mitte).status;
    (status == 0 || status == 16 ? geordnet : ungeordnet) = mitte;
  }
  const Laufergebnis darunter = starte(ungeordnet);
  EXPECT_EQ(darunter.status, 127) << ungeordnet << " KB\n" << darunter.fehler;
  EXPECT_TRUE(darunter.fehler.find("error while loading shared libraries") != std::string::npos ||
              darunter.fehler.find("cannot allocate TLS") != std::string::npos)
      << ungeordnet << " KB\n" << darunter.fehler;
}

// Under a limit of address space every number of threads ends as one does,
// with the same log, output and diagnostic, also where a record longer than
// a block's margin sends the writer from the blocks to the sequential path.
TEST_F(Stoerfall, SpeichergrenzeEndetBeiJederThreadzahlGleich) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers take address space of their own";
#endif
  if (UnterWine()) GTEST_SKIP() << "Linux limits";
  // Records of the length a model writes, one of them 64 KiB long.
  std::string top = Topdatei{300, 250, 5, -1, -1, {}, [](int ix, int iy) {
                      const std::string satz =
                          FesterPunkt(ix, iy, "100", "100", std::to_string(300 + (ix * 7 + iy * 13) % 50) + ".25",
                                      "    3  0.06  0.130  0.930   1.20   4.50");
                      if (ix != 145 || iy != 56) return satz;
                      return satz.substr(0, satz.size() - 2) + " " + std::string(65536 - satz.size(), 'x') + "\r\n";
                    }}.text();
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", Steuer());
  const auto laufeMit = [&](int kb, const char* threads) {
    std::filesystem::remove(wd.pfad() / "glatt.top");
    std::filesystem::remove(wd.pfad() / "Kragenglaetter.log");
    const Laufergebnis lauf = wd.starte("", true, "ulimit -v " + std::to_string(kb) + " && " + Pruefling(), threads);
    return std::to_string(lauf.status) + "\n" + lauf.fehler + "\n" + Protokoll() + "\n" +
           (wd.gibt("glatt.top") ? wd.lies("glatt.top") : std::string("(none)"));
  };
  // Where the limit ends a run depends on the threads' stacks (8 MiB each
  // by default): two of them, in steps finer than where it did.
  for (int kb = 6 * 1024; kb <= 18 * 1024; kb += 128) {
    const std::string einer = laufeMit(kb, "--threads 1");
    EXPECT_TRUE(laufeMit(kb, "--threads 16") == einer) << kb << " KB\n" << einer.substr(0, 400);
  }
}

// The log's device fills up exactly at the success line: the run must not
// put the output in place and then fail to say so. Needs a small file
// system of its own (root on Linux).
TEST_F(Stoerfall, ProtokollVollBeimErfolg) {
  if (UnterWine() || geteuid() != 0) GTEST_SKIP() << "mounts a small file system";
  const std::filesystem::path voll = wd.pfad() / "voll";
  std::filesystem::create_directory(voll);
  if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + voll.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no tmpfs";
  wd.schreibe("gelaende.top", EinfachesGitter(22, 22));
  wd.schreibe("glatt.top", "alte Ausgabe\r\n");
  const std::string ein = (wd.pfad() / "gelaende.top").string(), aus = (wd.pfad() / "glatt.top").string();
  const auto steuer = [&](std::size_t schraegstriche) {
    std::ofstream(voll / "Kragenglaetter.inp", std::ios::binary)
        << std::string(schraegstriche, '/') << ein << "\r\n" << aus << "\r\n10\r\n10\r\n";
  };
  const auto laufe = [&] {
    return std::system(("cd '" + voll.string() + "' && " + Pruefling() + " >/dev/null 2>&1").c_str());
  };
  // The lines before the success line fill all but 10 bytes of the first
  // page, the success line needs more; then the device is filled but that page.
  steuer(1);
  laufe();
  wd.schreibe("glatt.top", "alte Ausgabe\r\n");
  std::ifstream log(voll / "Kragenglaetter.log", std::ios::binary);
  std::string zeile, vorher;
  for (int n = 0; n < 8 && std::getline(log, zeile); ++n) vorher += zeile + "\n";
  log.close();
  steuer(1 + 4086 - vorher.size());
  std::filesystem::remove(voll / "Kragenglaetter.log");
  std::system(("dd if=/dev/zero of='" + (voll / "fuellung").string() + "' bs=4k 2>/dev/null; truncate -s -4096 '" +
               (voll / "fuellung").string() + "'").c_str());

  const int status = laufe();
  const std::string protokoll = [&] {
    std::ifstream datei(voll / "Kragenglaetter.log", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(datei), {}};
  }();
  std::system(("umount '" + voll.string() + "'").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 12);
  EXPECT_EQ(wd.lies("glatt.top"), "alte Ausgabe\r\n");
  EXPECT_TRUE(protokoll.ends_with("\r\n")) << protokoll.substr(protokoll.size() - 40);
  EXPECT_EQ(protokoll.find("erfolgreich geschrieben"), std::string::npos);
}

// A file-size limit met while the grid is written ends the run as the write
// that failed, with one thread and with two, though a record further on (its
// YDX too wide for its columns) would end it otherwise: the limit (800 blocks
// of 512 bytes) lies between two writes of 64 KiB, the record after the first
// write that crosses it, and the output's writes fall at the same points
// however long the output grows.
TEST_F(Stoerfall, DateigrenzeVorEinemSpaeterenFehler) {
  if (UnterWine()) GTEST_SKIP() << "POSIX limits";
  Topdatei top;
  top.nx = 200;
  top.ny = 60;
  top.punkt = [](int ix, int iy) {
    return FesterPunkt(ix, iy, ix == 100 && iy == 30 ? "1e12" : "1000.", "1000.", "12.50",
                       "    6  0.12  0.160  0.960   2.40   9.00");
  };
  wd.schreibe("gelaende.top", top.text());
  wd.schreibe("Kragenglaetter.inp", Steuer());
  for (const char* threads : {"--threads 1", "--threads 2"}) {
    SCOPED_TRACE(threads);
    wd.schreibe("glatt.top", "alte Ausgabe\r\n");
    const Laufergebnis begrenzt = wd.starte("", true, "ulimit -f 800 && " + Pruefling(), threads);
    EXPECT_EQ(begrenzt.status, 12) << begrenzt.fehler;
    EXPECT_NE(begrenzt.fehler.find("File too large"), std::string::npos) << begrenzt.fehler;
    EXPECT_EQ(wd.lies("glatt.top"), "alte Ausgabe\r\n");
  }
}

// Limits and folders that refuse part of what replacing the output needs:
// each run ends with its own status and the previous output standing, or
// with the output in place, and nothing beside it.
TEST_F(Stoerfall, GrenzenUndOrdnerDieNichtAllesErlauben) {
  if (UnterWine()) GTEST_SKIP() << "POSIX limits and folders";
  const std::string top = EinfachesGitter(22, 22);
  // A file-size limit below the output's size: as a full disk.
  wd.schreibe("glatt.top", "alte Ausgabe\r\n");
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", Steuer());
  const Laufergebnis begrenzt = wd.starte("", true, "ulimit -f 8 && " + Pruefling());
  EXPECT_EQ(begrenzt.status, 12) << begrenzt.fehler;
  EXPECT_NE(begrenzt.fehler.find("File too large"), std::string::npos) << begrenzt.fehler;
  EXPECT_EQ(wd.lies("glatt.top"), "alte Ausgabe\r\n");
  EXPECT_EQ(Auflistung(wd.pfad()).size(), 4u);

  // A limit that a device as the output never meets but that the success
  // line would cross (the input's name, longer by ./, fills the log up to
  // just below 512 bytes, the shell's 'ulimit -f 1'): the room set aside
  // beyond a file's end does not count, so the line is refused whole rather
  // than logged halfway.
  {
    wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\n/dev/null\r\n10\r\n10\r\n");
    ASSERT_EQ(wd.starte().status, 0);
    const std::size_t erfolg = std::string(" Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!\r\n").size();
    const std::size_t davor = Protokoll().size() - erfolg;
    ASSERT_LT(davor, 500u);
    std::string umweg;
    while (davor + umweg.size() < 510) umweg += "./";
    wd.schreibe("Kragenglaetter.inp", umweg + "gelaende.top\r\n/dev/null\r\n10\r\n10\r\n");
    const Laufergebnis voll = wd.starte("", true, "ulimit -f 1 && " + Pruefling());
    EXPECT_EQ(voll.status, 12) << voll.fehler;
    EXPECT_NE(voll.fehler.find("File too large"), std::string::npos) << voll.fehler;
    EXPECT_TRUE(Protokoll().ends_with("\r\n")) << Protokoll();
    EXPECT_EQ(Protokoll().find("erfolgreich geschrieben"), std::string::npos);
    // Nor any line before it: the input's name alone crosses the limit.
    while (umweg.size() < 512) umweg += "./";
    wd.schreibe("Kragenglaetter.inp", umweg + "gelaende.top\r\n/dev/null\r\n10\r\n10\r\n");
    const Laufergebnis frueh = wd.starte("", true, "ulimit -f 1 && " + Pruefling());
    EXPECT_EQ(frueh.status, 12) << frueh.fehler;
    EXPECT_TRUE(Protokoll().empty() || Protokoll().ends_with("\r\n")) << Protokoll();
    EXPECT_EQ(Protokoll().find("Input-Top-Datei"), std::string::npos) << Protokoll();
    wd.schreibe("Kragenglaetter.inp", Steuer());
  }

  // A name longer than the folder takes: refused at once, not after writing.
  const Laufergebnis lang = Starte(top, Steuer(std::string(256, 'o')));
  EXPECT_EQ(lang.status, 0) << lang.fehler;
  EXPECT_TRUE(Protokoll().ends_with(" FEHLER: Gegl\xE4ttete ORVANT-PC-Top-Datei kann nicht geschrieben werden\r\n"));
  EXPECT_EQ(Auflistung(wd.pfad()).size(), 4u);

  // A folder that lets files be added but not renamed or removed: an output
  // there is written in place, nothing left beside it; a new name is given
  // to the complete output only, so a failed run (a height too wide for its
  // columns) leaves none that nobody could remove. The append-only flag is
  // Linux's, which only the Linux build reads.
  std::filesystem::create_directory(wd.pfad() / "anhang");
  wd.schreibe("anhang/glatt.top", "alte Ausgabe\r\n");
  if (KRAGEN_LINUX && std::system(("chattr +a '" + (wd.pfad() / "anhang").string() + "' 2>/dev/null").c_str()) == 0) {
    const Laufergebnis anhaengen = Starte(top, Steuer("anhang/glatt.top"));
    const Laufergebnis neu = Starte(top, Steuer("anhang/neu.top"));
    std::string breit = top;
    breit.replace(breit.find("\r\n3 3 1 1 3\r\n"), 13, "\r\n3 3 1 1 1e9\r\n");
    const Laufergebnis gescheitert = Starte(breit, Steuer("anhang/nie.top"));
    std::system(("chattr -a '" + (wd.pfad() / "anhang").string() + "'").c_str());
    EXPECT_EQ(anhaengen.status, 0) << anhaengen.fehler;
    EXPECT_EQ(neu.status, 0) << neu.fehler;
    EXPECT_EQ(gescheitert.status, 8) << gescheitert.fehler;
    EXPECT_EQ(wd.lies("anhang/neu.top"), wd.lies("anhang/glatt.top"));
    EXPECT_EQ(Auflistung(wd.pfad() / "anhang"), (std::set<std::string>{"glatt.top", "neu.top"}));
  }

  // Replaced by root, an output keeps its owner.
  if (geteuid() == 0) {
    wd.schreibe("fremd.top", "alte Ausgabe\r\n");
    ASSERT_EQ(chown((wd.pfad() / "fremd.top").c_str(), 65534, 65534), 0);
    EXPECT_EQ(Starte(top, Steuer("fremd.top")).status, 0);
    struct stat st;
    ASSERT_EQ(stat((wd.pfad() / "fremd.top").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
}

// Started with standard error closed, the tool's diagnostic never lands in
// a file it opened in its place.
TEST_F(Stoerfall, GeschlossenerFehlerkanal) {
  if (UnterWine()) GTEST_SKIP() << "POSIX descriptors";
  std::string top = EinfachesGitter(22, 22);
  top.replace(top.find("\r\n3 3 1 1 3\r\n"), 13, "\r\n3 3 1 1 3x\r\n");
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", Steuer());
  const int status = std::system(("cd '" + wd.pfad().string() + "' && " + Pruefling() + " </dev/null >/dev/null 2>&-").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_EQ(Protokoll().find("Kragenglaetter:"), std::string::npos) << Protokoll();
}

// The standard channels and the system's own names in the places of files:
// the output written into a pipe by the name /dev/stdout, the log that is
// standard output and error as well keeping its lines ahead of the
// diagnostic, devices and folders as the input told by what they are, and
// the diagnostic after an unanswered prompt on a line of its own.
TEST_F(Stoerfall, StandardkanaeleUndGeraeteAnStelleVonDateien) {
  if (UnterWine()) GTEST_SKIP() << "POSIX pipes and devices";
  const std::string top = EinfachesGitter(22, 22);
  std::string kaputt = top;
  kaputt.resize(kaputt.size() / 2);
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", Steuer());
  ASSERT_EQ(wd.starte().status, 0);
  const std::string glatt = wd.lies("glatt.top"), protokoll = Protokoll();
  wd.schreibe("kaputt.top", kaputt);
  wd.schreibe("Kragenglaetter.inp", "kaputt.top\r\nglatt.top\r\n10\r\n10\r\n");
  std::filesystem::remove(wd.pfad() / "Kragenglaetter.log");
  const Laufergebnis kurz = wd.starte();
  ASSERT_NE(kurz.status, 0);
  const std::string kurzesProtokoll = Protokoll();
  std::filesystem::create_directory(wd.pfad() / "ordner");

  struct Fall {
    const char* name;
    std::string steuer;
    const char* befehl;  // %s: the tool; writes its status into the file status
    const char* status;
    std::string datei, inhalt;  // a file and how it begins
    const char* meldung;        // in that file
  };
  const Fall faelle[] = {
      {"output /dev/stdout into a pipe", "gelaende.top\r\n/dev/stdout\r\n10\r\n10\r\n",
       "{ %s 2>fehler; echo $? >status; } | cat >aus.top", "0\n", "aus.top", glatt, ""},
      {"log as standard output and error", "kaputt.top\r\nglatt.top\r\n10\r\n10\r\n",
       "%s >Kragenglaetter.log 2>&1; echo $? >status", nullptr, "Kragenglaetter.log", kurzesProtokoll,
       "Kragenglaetter: "},
      {"device as the input", "/dev/null\r\nglatt.top\r\n10\r\n10\r\n", "%s 2>fehler; echo $? >status",
       "12\n", "fehler", "", "not a device"},
      {"folder as the input", "ordner\r\nglatt.top\r\n10\r\n10\r\n", "%s 2>fehler; echo $? >status",
       "12\n", "fehler", "", "not a folder"},
      {"standard input ends at the prompt", "gelaende.top\r\n\r\n10\r\n10\r\n",
       "%s </dev/null >fehler 2>&1; echo $? >status", "12\n", "fehler", "Please enter file name\n UNIT 11:\n",
       "Kragenglaetter: severe error"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    std::filesystem::remove(wd.pfad() / "Kragenglaetter.log");
    std::filesystem::remove(wd.pfad() / "glatt.top");
    wd.schreibe("Kragenglaetter.inp", fall.steuer);
    char befehl[512];
    std::snprintf(befehl, sizeof befehl, fall.befehl, Pruefling().c_str());
    wd.schreibe("lauf.sh", std::string(befehl) + "\n");
    wd.starte("", true, "timeout 60 sh lauf.sh", " ");
    EXPECT_EQ(wd.lies("status"), fall.status ? fall.status : std::to_string(kurz.status) + "\n");
    const std::string inhalt = wd.lies(fall.datei);
    EXPECT_TRUE(inhalt.starts_with(fall.inhalt)) << inhalt;
    EXPECT_NE(inhalt.find(fall.meldung, fall.inhalt.size()), std::string::npos) << inhalt;
    EXPECT_EQ(wd.lies("gelaende.top"), top);
  }
}

}  // namespace
