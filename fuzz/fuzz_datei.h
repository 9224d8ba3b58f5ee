// Fuzzing support: the fuzzer's bytes as a file the record layer can open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

// A folder in memory where there is one: writing a file per input to disk
// would cost far more than the code under test.
inline std::filesystem::path FuzzOrdner() {
  std::error_code fehler;
  return std::filesystem::is_directory("/dev/shm", fehler) ? std::filesystem::path("/dev/shm")
                                                           : std::filesystem::temp_directory_path();
}

// Writes the bytes to a file of this process and returns its name.
inline const std::string& FuzzDatei(const std::uint8_t* daten, std::size_t groesse) {
  static const std::string name = (FuzzOrdner() / ("kragen-fuzz-" + std::to_string(getpid()))).string();
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f) {
    std::fwrite(daten, 1, groesse, f);
    std::fclose(f);
  }
  return name;
}
