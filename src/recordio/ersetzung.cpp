#include "recordio/ersetzung.h"

#include <cerrno>
#include <filesystem>

#include "recordio/unterbrechung.h"

namespace fs = std::filesystem;

namespace {

std::FILE* AnOrt(const std::string& name) { return std::fopen(name.c_str(), "wb"); }

}  // namespace

std::FILE* OeffneZumErsetzen(const std::string& name, Vorlaeufig& vorlaeufig) {
  vorlaeufig = {};
  const fs::path ziel = Linkziel(name);
  if (!ziel.has_filename()) return AnOrt(name);
  const Dateiart art = ArtDerDatei(ziel.string());
  if (art == Dateiart::Anders) return AnOrt(name);
  const bool da = art == Dateiart::Einfach;
  // A file that refuses to be written stays refused, although its folder
  // would take the new file.
  if (da && !Beschreibbar(ziel.string())) return nullptr;

  std::FILE* datei;
  {
    Unterbrechungssperre sperre;
    datei = ErzeugeVorlaeufig(ziel.string(), vorlaeufig);
    if (datei) MerkeVorlaeufigeDatei(vorlaeufig);
  }
  if (datei) {
    if (da) UebernimmRechte(datei, ziel.string());
    return datei;
  }
  // Only a folder that takes no new file at all is written in place: any
  // other failure would tear the previous output if the run then failed.
  if (errno == EACCES || errno == EPERM) return AnOrt(name);
  return nullptr;
}
