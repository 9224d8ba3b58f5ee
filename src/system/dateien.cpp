#include "system/dateien.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

#include "system/dateien_plattform.h"
#include "system/dateien_test_helper.h"

namespace fs = std::filesystem;

namespace {

// The armed disk-full fault: the next output opened under `name` takes
// `bytes` bytes; the write that goes beyond writes what fits and fails
// with ENOSPC, and if none goes beyond, its close fails with EIO.
struct Stoerung {
  std::string name;
  std::uint64_t bytes = 0;
  bool scharf = false;              // waiting for its output to be opened
  std::FILE* datei = nullptr;       // the output it holds
  std::uint64_t geschrieben = 0;    // bytes that output took
};
Stoerung gStoerung;

bool gUnbenannt = true;

// The most bytes one call hands to the C library: Windows' fails on 2 GiB
// and more at once, and a record may be longer than that.
std::size_t gSchreibstueck = std::size_t{1} << 30;

// An output opened under name takes the armed fault, if it is its name.
std::FILE* Bewaffnet(std::FILE* datei, const std::string& name) {
  if (datei && gStoerung.scharf && gStoerung.name == name) {
    gStoerung.scharf = false;
    gStoerung.datei = datei;
    gStoerung.geschrieben = 0;
  }
  return datei;
}

bool Benutzbar(const std::string& name) {
  if (name.find('\0') == std::string::npos) return true;
  errno = EINVAL;
  return false;
}

std::FILE* Oeffne(const std::string& name, const char* modus) {
  return Benutzbar(name) ? std::fopen(name.c_str(), modus) : nullptr;
}

}  // namespace

void StoereNaechsteAusgabe(const std::string& name, std::uint64_t bytes) {
  gStoerung = {name, bytes, true, nullptr, 0};
}

void ErlaubeUnbenannteDateien(bool ja) { gUnbenannt = ja; }
void SetzeSchreibstueck(std::size_t bytes) { gSchreibstueck = bytes > 0 ? bytes : 1; }
bool UnbenannteErlaubt() { return gUnbenannt; }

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
  return Bewaffnet(datei, name);
}

int SchreibeInDatei(std::FILE* datei, const char* daten, std::size_t n) {
  const bool gestoert = datei == gStoerung.datei;
  const bool trifft = gestoert && gStoerung.bytes - gStoerung.geschrieben < n;
  if (trifft) n = static_cast<std::size_t>(gStoerung.bytes - gStoerung.geschrieben);
  // In pieces, each failure with the errno of its own call.
  for (std::size_t uebergeben = 0; uebergeben < n;) {
    const std::size_t stueck = std::min(n - uebergeben, gSchreibstueck);
    errno = 0;
    const std::size_t geschrieben = std::fwrite(daten + uebergeben, 1, stueck, datei);
    uebergeben += geschrieben;
    if (gestoert) gStoerung.geschrieben += geschrieben;
    if (geschrieben != stueck) return errno ? errno : EIO;
  }
  if (trifft) {
    gStoerung.datei = nullptr;
    return ENOSPC;
  }
  return 0;
}

int SchliesseDatei(std::FILE* datei) {
  const bool nieGetroffen = datei == gStoerung.datei;
  if (nieGetroffen) gStoerung.datei = nullptr;
  if (std::fclose(datei) != 0) return errno ? errno : EIO;
  return nieGetroffen ? EIO : 0;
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
    return Bewaffnet(datei, name);
  }
  // Only a folder that takes no new file at all is written in place: any
  // other failure would tear the previous output if the run then failed.
  if (errno == EACCES || errno == EPERM) return AmOrt(vorlaeufig);
  return nullptr;
}

std::FILE* OeffneUnbenannte(const std::string& name, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  if (!Benutzbar(name) || !UnbenannteErlaubt() || ArtDerDatei(name) == Dateiart::Anders) return nullptr;
  const fs::path ziel = Linkziel(name);
  if (!ziel.has_filename()) return nullptr;
  // Only where OeffneZumErsetzen would make a temporary file too: beside a
  // device such as /dev/null the copy could fill a file system in memory.
  const Dateiart art = ArtDerDatei(ziel.string());
  if (art == Dateiart::Anders || (art == Dateiart::Einfach && !Beschreibbar(ziel.string()))) return nullptr;
  return ErzeugeUnbenannte(ziel.string(), vorlaeufig);
}

bool UebernimmUnbenannte(std::FILE* nachDatei, Vorlaeufig& nach, std::FILE* vonDatei, const Vorlaeufig& von) {
  // A test's full disk counts the bytes written through the file it holds:
  // bytes written elsewhere would slip past it.
  if (nachDatei == gStoerung.datei) return false;
  return TauscheUnbenannte(nachDatei, nach, vonDatei, von);
}
