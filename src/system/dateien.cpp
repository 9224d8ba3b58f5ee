#include "system/dateien.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

#include "system/dateien_plattform.h"

namespace fs = std::filesystem;

namespace {

bool Benutzbar(const std::string& name) {
  if (name.find('\0') == std::string::npos) return true;
  errno = EINVAL;
  return false;
}

std::FILE* Oeffne(const std::string& name, const char* modus) {
  return Benutzbar(name) ? OeffneStrom(name, modus) : nullptr;
}

}  // namespace

namespace {

// A seed from the system's randomness, or where it has none (an empty root,
// say) from the clock.
std::uint64_t Saat() {
  try {
    return std::random_device{}();
  } catch (const std::exception&) {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

}  // namespace

std::string VorlaeufigerName() {
  static std::mt19937_64 zufall{Saat()};
  constexpr char kZeichen[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".kragen-";
  for (int n = 0; n < 8; ++n) name += kZeichen[zufall() % (sizeof kZeichen - 1)];
  return name;
}

std::FILE* OeffneZumLesen(const std::string& name) { return Oeffne(name, "rb"); }

std::FILE* OeffneZumSchreiben(const std::string& name) {
  if (!Benutzbar(name)) return nullptr;
  std::FILE* datei = OeffneVorhandeneZumSchreiben(name);
  if (!datei && errno == ENOENT) datei = Oeffne(name, "wb");
  return datei;
}

bool Dieselbe(const std::string& a, const std::string& b) {
  if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) return false;
  std::error_code fehler;
  if (fs::equivalent(a, DateiDesStroms(b), fehler) && !fehler) return true;
  if (fehler != std::errc::filename_too_long) return false;
  // A name longer than the system's path limit still reaches its file
  // through its folders, as the writer reaches it: compare the files.
  Dateikennung ka, kb;
  return KennungDesNamens(a, ka) && KennungDesNamens(DateiDesStroms(b), kb) && ka.dieselbeDatei(kb);
}

bool FuehrtAufGeschuetzte(const std::string& name, std::span<const std::string> geschuetzt) {
  for (const std::string& datei : geschuetzt)
    if (Dieselbe(datei, name)) return true;
  return false;
}

bool FuehrtZurDatei(const std::string& name, std::FILE* datei) {
  Dateikennung kn, kd;
  return name.find('\0') == std::string::npos && KennungDesNamens(DateiDesStroms(name), kn) &&
         KennungDerDatei(datei, kd) && kn.dieselbeDatei(kd);
}

bool IstEigeneDatei(const std::string& name) {
  return Benutzbar(name) && ArtDerDatei(name, false) == Dateiart::Einfach;
}

namespace {

std::FILE* AmOrt(Vorlaeufig& vorlaeufig) {
  vorlaeufig.amOrt = true;
  return nullptr;
}

}  // namespace

std::FILE* OeffneZumErsetzen(const std::string& name, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  if (!Benutzbar(name)) return nullptr;
  // What the name leads to by every link, the system's own too (/dev/stdout
  // to a pipe): what is no file of its own is written in place.
  if (ArtDerDatei(name) == Dateiart::Anders) return AmOrt(vorlaeufig);
  const fs::path ziel = Linkziel(name);
  if (!ziel.has_filename()) return AmOrt(vorlaeufig);
  const Dateiart art = ArtDerDatei(ziel.string());
  if (art == Dateiart::Anders) return AmOrt(vorlaeufig);
  const bool da = art == Dateiart::Einfach;
  // A file that refuses to be written stays refused, although its folder
  // would take the new file.
  if (da && !Beschreibbar(ziel.string())) return nullptr;

  if (std::FILE* datei = ErzeugeVorlaeufig(ziel.string(), vorlaeufig)) {
    if (da) UebernimmRechte(datei, ziel.string());
    return datei;
  }
  // Only a folder that takes no new file at all is written in place: any
  // other failure would tear the previous output if the run then failed.
  if (errno == EACCES || errno == EPERM) return AmOrt(vorlaeufig);
  return nullptr;
}

std::FILE* OeffneUnbenannte(const std::string& name, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  if (!Benutzbar(name) || ArtDerDatei(name) == Dateiart::Anders) return nullptr;
  const fs::path ziel = Linkziel(name);
  if (!ziel.has_filename()) return nullptr;
  // Only where OeffneZumErsetzen would make a temporary file too: beside a
  // device such as /dev/null the copy could fill a file system in memory.
  const Dateiart art = ArtDerDatei(ziel.string());
  if (art == Dateiart::Anders || (art == Dateiart::Einfach && !Beschreibbar(ziel.string()))) return nullptr;
  return ErzeugeUnbenannte(ziel.string(), vorlaeufig);
}

