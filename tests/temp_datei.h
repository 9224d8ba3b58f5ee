// Record-layer test support: temporary files created with given bytes, read
// back as bytes and removed when the test ends; and catching the end of a run.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "run/laufende.h"
#include "records/satzdatei.h"

class TempDatei {
 public:
  explicit TempDatei(std::string_view bytes = {}) {
    std::string muster = (std::filesystem::temp_directory_path() / "kragen-satz-XXXXXX").string();
    const int fd = mkstemp(muster.data());
    if (fd < 0) ADD_FAILURE() << "mkstemp failed";
    else close(fd);
    pfad_ = muster;
    schreibe(bytes);
  }
  ~TempDatei() { std::remove(pfad_.c_str()); }
  TempDatei(const TempDatei&) = delete;
  TempDatei& operator=(const TempDatei&) = delete;

  const std::string& pfad() const { return pfad_; }

  void schreibe(std::string_view bytes) const {
    std::ofstream(pfad_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string inhalt() const {
    std::ifstream datei(pfad_, std::ios::binary);
    return {std::istreambuf_iterator<char>(datei), {}};
  }

 private:
  std::string pfad_;
};

// A temporary file with the given bytes, opened for reading.
struct Testeingabe {
  explicit Testeingabe(std::string_view bytes) : datei(bytes) {
    EXPECT_TRUE(eingabe.oeffne(datei.pfad()));
  }
  TempDatei datei;
  Eingabedatei eingabe;
};

// Every record left in the file, in order.
inline std::vector<std::string> RestlicheSaetze(Eingabedatei& eingabe) {
  std::vector<std::string> saetze;
  std::string_view satz;
  while (eingabe.naechsterSatz(satz) == Satzstatus::Da) saetze.emplace_back(satz);
  return saetze;
}

// How a step would end the run: the status of the fault it threw (-1 when
// it returned) and the diagnostic the run shows for it.
struct Laufausgang {
  int status = -1;
  std::string fehler;
};

inline Laufausgang Fange(const std::function<void()>& schritt) {
  Laufausgang ausgang;
  try {
    schritt();
  } catch (const Laufzeitfehler& fehler) {
    ausgang.status = Stufe(fehler.art);
    ausgang.fehler = Diagnose(fehler);
  }
  return ausgang;
}
