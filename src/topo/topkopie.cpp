/*
 * Carries what one step learns to the next through the members: groessen_ feeds the format check,
 * and lese fills arbeit_, kopf_ and vorab_, on which oeffneAusgabe and schreibe rely, so both must
 * follow it.
 */
#include "topo/topkopie.h"

#include <vector>

#include "topo/blockweise.h"
#include "topo/topschreiber.h"

Topkopie::Topkopie(const std::string& eingabe, const Kopierweise& weise)
    : eingabe_(eingabe), weise_(weise), leser_(eingabe) {}

Topkopie::~Topkopie() = default;

Topgroessen Topkopie::leseGroessen() {
  groessen_ = leser_.leseGroessen();
  return groessen_;
}

void Topkopie::pruefeGitterformat() const { leser_.pruefeGitterformat(groessen_); }

const Topkopf& Topkopie::lese(Gitterfelder& felder, std::int32_t K, const std::string& ausgabe,
                              const Fortschritt& fortschritt) {
  arbeit_ = {Threadzahl(weise_.threads, felder.mass().punkte), weise_.blockgroesse};
  // Started before the grid is read, so that its thread runs beside the reading; it takes the
  // input's identity because the output name may lead there.
  vorarbeit_.emplace(felder, K, ausgabe, leser_.kennung());
  vorab_.emplace(weise_.vorausschrift ? ausgabe : std::string(), felder.Nx, felder.Ny, K);
  try {
    kopf_ = leser_.leseRest(felder, arbeit_, fortschritt, &*vorab_);
  } catch (...) {
    vorarbeit_.reset();  // done with felder before the fault leaves
    throw;
  }
  return kopf_;
}

void Topkopie::vorDemGlaetten() {
  if (vorarbeit_) vorarbeit_->warte();
}

bool Topkopie::oeffneAusgabe(Ausgabedatei& ausgabe, const std::string& name, std::span<const std::string> geschuetzt,
                             std::span<const Dateikennung> offene, bool* getroffen) {
  std::vector<Dateikennung> alle(offene.begin(), offene.end());
  alle.push_back(kopf_.kennung);
  bool getroffenHier = false;
  const auto oeffne = [&] { return ausgabe.oeffneZumErsetzen(name, geschuetzt, alle, &getroffenHier); };
  bool offen = oeffne();
  // A refused name stays refused, so only another failure is worth giving up the copy written
  // ahead.
  if (!offen && !getroffenHier && vorab_ && vorab_->gibAufFuerEinenNeuenVersuch()) offen = oeffne();
  if (getroffen) *getroffen = getroffenHier;
  return offen;
}

void Topkopie::schreibe(const Gitterfelder& felder, Ausgabedatei& ausgabe, const Fortschritt& fortschritt) {
  // lese closed the input, so the writer opens it again by name and holds it against kennung.
  SchreibeTopDatei({eingabe_, kopf_.kennung, kopf_.inhalt, kopf_.beginn, kopf_.nKopfzeilen, arbeit_, fortschritt,
                    vorab_ ? &*vorab_ : nullptr},
                   felder, ausgabe);
}
