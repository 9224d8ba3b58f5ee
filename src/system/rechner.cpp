#include "system/rechner.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The first line of a small file; empty where there is none.
std::string ErsteZeile(const std::string& pfad) {
  std::ifstream datei(pfad);
  std::string zeile;
  std::getline(datei, zeile);
  return zeile;
}

// Processors for quota microseconds in every period of as many, rounded up;
// 0 for no limit or what is no number.
unsigned Prozessoren(const std::string& quote, const std::string& periode) {
  try {
    std::size_t q = 0, p = 0;
    const long long kontingent = std::stoll(quote, &q), laenge = std::stoll(periode, &p);
    if (q != quote.size() || p != periode.size() || kontingent <= 0 || laenge <= 0) return 0;
    return static_cast<unsigned>(std::min<long long>((kontingent + laenge - 1) / laenge, 1 << 20));
  } catch (const std::exception&) {
    return 0;
  }
}

// The smaller of two limits, 0 meaning none.
unsigned Enger(unsigned a, unsigned b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

// The cgroup's folder and every one above it up to the hierarchy's root.
std::vector<std::string> Ordnerkette(const std::string& hierarchie, std::string gruppe) {
  std::vector<std::string> kette;
  for (;;) {
    kette.push_back(hierarchie + gruppe);
    if (gruppe.empty() || gruppe == "/") break;
    gruppe.erase(gruppe.find_last_of('/'));
  }
  return kette;
}

}  // namespace

unsigned KerneNachKontingent(const std::string& wurzel) {
  std::ifstream zugehoerig(wurzel + "/proc/self/cgroup");
  const std::string cgroups = wurzel + "/sys/fs/cgroup";
  unsigned kerne = 0;
  // "0::/pfad" for v2; "n:cpu,cpuacct:/pfad" for v1's CPU controller.
  for (std::string zeile; std::getline(zugehoerig, zeile);) {
    const std::size_t a = zeile.find(':'), b = a == std::string::npos ? a : zeile.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string steuerungen = zeile.substr(a + 1, b - a - 1), gruppe = zeile.substr(b + 1);
    if (gruppe.find("/..") != std::string::npos || (!gruppe.empty() && gruppe[0] != '/')) continue;
    if (steuerungen.empty()) {
      for (const std::string& ordner : Ordnerkette(cgroups, gruppe)) {
        std::istringstream max(ErsteZeile(ordner + "/cpu.max"));
        std::string quote, periode;
        if (max >> quote >> periode) kerne = Enger(kerne, Prozessoren(quote, periode));
      }
      continue;
    }
    std::istringstream liste(steuerungen);
    for (std::string steuerung; std::getline(liste, steuerung, ',');) {
      if (steuerung != "cpu") continue;
      // Mounted as cpu,cpuacct (with a link cpu) or as cpu alone.
      for (const std::string& ordner : Ordnerkette(cgroups + "/" + steuerungen, gruppe))
        kerne = Enger(kerne, Prozessoren(ErsteZeile(ordner + "/cpu.cfs_quota_us"),
                                         ErsteZeile(ordner + "/cpu.cfs_period_us")));
    }
  }
  return kerne;
}
