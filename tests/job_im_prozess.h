// A whole job run in this process, in a fresh working directory, so that
// the sanitizers see its threads: exit status, standard error, log and
// output, for comparing runs byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "run/lauf.h"
#include "systemeingriff.h"
#include "testlauf.h"

inline constexpr std::size_t kGross = std::size_t{1} << 18;
inline constexpr std::uint64_t kUnbegrenzt = ~std::uint64_t{0};

struct Ergebnis {
  int status = -1;
  std::string fehler, protokoll, ausgabe;
  bool operator==(const Ergebnis&) const = default;
};

inline void PrintTo(const Ergebnis& e, std::ostream* os) {
  *os << "status " << e.status << ", " << e.ausgabe.size() << " output bytes, stderr:\n" << e.fehler;
}

// The job on `threads` threads with blocks of `block` bytes; each file the
// job makes beside its output takes `platz` bytes; with or without a copy
// written ahead (vorab).
inline Ergebnis Job(const std::string& top, unsigned threads, std::size_t block,
                    const std::string& steuer = "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n",
                    std::uint64_t platz = kUnbegrenzt, bool vorab = true) {
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", steuer);
  std::optional<Systemeingriff> eingriff;
  if (platz != kUnbegrenzt) eingriff.emplace().vollesGeraet(wd.pfad().string(), platz);
  Laufauftrag auftrag{wd.pfad(), {threads, block, vorab}};
  Ergebnis e;
  testing::internal::CaptureStderr();
  e.status = FuehreLaufAus(auftrag).status;
  e.fehler = testing::internal::GetCapturedStderr();
  // Each job has a folder of its own; its diagnostics name files relative to it.
  const std::string ordner = wd.pfad().string() + "/";
  for (std::size_t stelle; (stelle = e.fehler.find(ordner)) != std::string::npos;) e.fehler.erase(stelle, ordner.size());
  e.protokoll = wd.lies("Kragenglaetter.log");
  e.ausgabe = wd.lies("glatt.top");
  return e;
}
