// The whole run in-process on an arbitrary control file and topography file,
// once on one thread and once on two: both must give the same bytes, and a
// successful run's output must read back as written.
// The first two bytes give the length of the control file; the rest after it
// is the topography file. The files live in a private folder, in which the
// runs work; whatever names the control file holds, gelaende.top is read and
// glatt.top written there, and the passes are capped so each input stays
// quick.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_datei.h"
#include "rueckweg.h"
#include "run/lauf.h"

namespace fs = std::filesystem;

namespace {

fs::path gOrdner;

void Schreibe(const fs::path& pfad, const std::uint8_t* daten, std::size_t groesse) {
  std::FILE* f = std::fopen(pfad.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(daten, 1, groesse, f);
  std::fclose(f);
}

std::string Lies(const fs::path& pfad) {
  std::ifstream datei(pfad, std::ios::binary);
  return {std::istreambuf_iterator<char>(datei), {}};
}

struct Ausgang {
  int status = -1;
  std::string protokoll, ausgabe;
  bool operator==(const Ausgang&) const = default;
};

// One run on the files in place, with the grid records on `threads` threads
// in blocks of `block` bytes, and a fuzzer's pass counts kept quick; every
// output it may have written is removed for the next.
Ausgang Laufe(unsigned threads, std::size_t block = kBlockgroesse) {
  Laufauftrag auftrag{gOrdner, {threads, block}, 64 * 1024};
  auftrag.hoechsteDurchlaeufe = 12;
  Ausgang ausgang;
  ausgang.status = FuehreLaufAus(auftrag).status;
  // A run always ends with a status of its own.
  if (ausgang.status != 0 && ausgang.status != 4 && ausgang.status != 8 && ausgang.status != 12 &&
      ausgang.status != 16)
    std::abort();
  ausgang.protokoll = Lies(gOrdner / "Kragenglaetter.log");
  ausgang.ausgabe = Lies(gOrdner / "glatt.top");
  return ausgang;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gOrdner = FuzzOrdner() / ("kragen-lauf-fuzz-" + std::to_string(getpid()));
  fs::create_directories(gOrdner);
  static std::istringstream nichts;
  std::cin.rdbuf(nichts.rdbuf());  // a prompt must never wait
  return 0;
}

// Every input also runs on two threads with blocks of a few records: the
// result must be the sequential one, byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  if (groesse < 2) return 0;
  std::error_code egal;
  for (const auto& eintrag : fs::directory_iterator(gOrdner, egal)) fs::remove_all(eintrag.path(), egal);
  const std::size_t steuer = std::min<std::size_t>(daten[0] | daten[1] << 8, groesse - 2);
  // The control file's two name records give way to names in the folder.
  std::string_view werte(reinterpret_cast<const char*>(daten) + 2, steuer);
  for (int satz = 0; satz < 2; ++satz) {
    const std::size_t lf = werte.find('\n');
    werte = lf == std::string_view::npos ? std::string_view() : werte.substr(lf + 1);
  }
  const std::string namen = "gelaende.top\r\nglatt.top\r\n";
  Schreibe(gOrdner / "Kragenglaetter.inp", reinterpret_cast<const std::uint8_t*>((namen + std::string(werte)).data()),
           namen.size() + werte.size());
  Schreibe(gOrdner / "gelaende.top", daten + 2 + steuer, groesse - 2 - steuer);
  const Ausgang nacheinander = Laufe(1);
  // A run that logged its success wrote an output that reads back as written.
  if (nacheinander.protokoll.ends_with(" erfolgreich geschrieben!\r\n") && fs::exists(gOrdner / "glatt.top") &&
      !PruefeRueckweg((gOrdner / "gelaende.top").string(), (gOrdner / "glatt.top").string()).empty())
    std::abort();
  fs::remove(gOrdner / "glatt.top", egal);
  const Ausgang blockweise = Laufe(2, 1 + daten[0] % 200);
  if (!(blockweise == nacheinander)) std::abort();
  return 0;
}
