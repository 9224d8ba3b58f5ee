// The working folder of a run: the control file and the run log stand
// there, and relative names of the control file are taken from it.
#pragma once

#include <filesystem>
#include <string>

class Arbeitsordner {
 public:
  // Empty: the process's current folder, and names stay as they are given.
  explicit Arbeitsordner(std::filesystem::path pfad = {}) : pfad_(std::move(pfad)) {}

  // The name as the system is to take it. An empty name stays empty: it
  // names no file.
  std::string datei(const std::string& name) const {
    if (pfad_.empty() || name.empty()) return name;
    return (pfad_ / std::filesystem::path(name)).string();
  }

 private:
  std::filesystem::path pfad_;
};
