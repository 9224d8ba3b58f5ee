#include "recordio/ersetzung.h"

#include <cerrno>
#include <filesystem>
#include <random>

#include "recordio/dateisystem.h"
#include "recordio/unterbrechung.h"

namespace fs = std::filesystem;

namespace {

std::string Zufallsteil() {
  static std::mt19937_64 zufall{std::random_device{}()};
  constexpr char kZeichen[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string teil(8, ' ');
  for (char& c : teil) c = kZeichen[zufall() % (sizeof kZeichen - 1)];
  return teil;
}

std::FILE* AnOrt(const std::string& name) { return std::fopen(name.c_str(), "wb"); }

}  // namespace

std::FILE* OeffneZumErsetzen(const std::string& name, Ersetzung& ersetzung) {
  ersetzung = {};
  const fs::path ziel = Linkziel(name);
  if (!ziel.has_filename()) return AnOrt(name);
  const Dateiart art = ArtDerDatei(ziel.string());
  if (art == Dateiart::Anders) return AnOrt(name);
  const bool da = art == Dateiart::Einfach;
  // A file that refuses to be written stays refused, although its folder
  // would take the new file.
  if (da && !Beschreibbar(ziel.string())) return nullptr;

  // Hidden beside the target, so that the rename stays in one file system.
  std::string verborgen(1, '.');
  verborgen += ziel.filename().string();
  verborgen += '.';
  const std::string vorlage = (ziel.parent_path() / verborgen).string();
  for (int versuch = 0; versuch < 100; ++versuch) {
    std::string vorlaeufig = vorlage + Zufallsteil();
    void* griff = nullptr;
    std::FILE* datei;
    {
      Unterbrechungssperre sperre;
      datei = ErzeugeExklusiv(vorlaeufig, griff);
      if (datei) {
        ersetzung.ziel = ziel.string();
        ersetzung.vorlaeufig = std::move(vorlaeufig);
        ersetzung.griff = griff;
        MerkeVorlaeufigeDatei(ersetzung.vorlaeufig, griff);
      }
    }
    if (datei) {
      if (da) UebernimmRechte(datei, ersetzung.ziel);
      return datei;
    }
    if (errno != EEXIST) break;
  }
  return AnOrt(name);
}
