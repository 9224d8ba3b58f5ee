#include "recordio/dateinamen.h"

#include <filesystem>
#include <system_error>

namespace {

// On Windows "name::$DATA" (or "name:strom") opens a stream of the file
// "name", the first of them its very data: compare the file the stream is in.
std::string DateiDesStroms(const std::string& name) {
#ifdef _WIN32
  const std::size_t ordner = name.find_last_of("\\/");
  const std::size_t anfang = ordner == std::string::npos ? (name.size() > 1 && name[1] == ':' ? 2 : 0)
                                                         : ordner + 1;
  const std::size_t strom = name.find(':', anfang);
  if (strom != std::string::npos) return name.substr(0, strom);
#endif
  return name;
}

}  // namespace

bool Dieselbe(const std::string& a, const std::string& b) {
  if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) return false;
  std::error_code fehler;
  return std::filesystem::equivalent(a, DateiDesStroms(b), fehler) && !fehler;
}

bool FuehrtAufGeschuetzte(const std::string& name, std::span<const std::string> geschuetzt) {
  for (const std::string& datei : geschuetzt)
    if (Dieselbe(datei, name)) return true;
  return false;
}
