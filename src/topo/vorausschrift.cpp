#include "topo/vorausschrift.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "records/textsatz.h"
#include "topo/fliessband.h"

namespace {

// Bytes of the copy read back at once, at most.
constexpr std::size_t kStueck = std::size_t{1} << 20;

// A record longer than the copy's buffer would grow it for as long as the
// copy lives, beside the writer's own: such a file is left to the writer.
bool Passt(std::string_view satz) { return satz.size() <= kSatzpuffer - nZeilenanfang - 2; }

}  // namespace

Vorausschrift::Vorausschrift(const std::string& name, std::int32_t Nx, std::int32_t Ny, std::int32_t K)
    : mass_(Nx, Ny) {
  const Kern kern = KernDerGlaettung(Nx, Ny, K);
  // The records count the points from 0, the fields from -1.
  kern_ = {kern.i0 + 1, kern.i1 + 1, kern.j0 + 1, kern.j1 + 1};
  try {
    aktiv_ = !name.empty() && datei_.oeffneVorab(name);
  } catch (const std::bad_alloc&) {  // no buffer for it: the writer writes the output
  }
}

// Final for this object: nothing sets aktiv_ again, and naechster_ and imRand_ keep their old
// values.
void Vorausschrift::gibAuf() {
  aktiv_ = false;
  datei_.verwirfStill();
  strecken_.clear();
}

bool Vorausschrift::gibAufFuerEinenNeuenVersuch() {
  if (!datei_.offen()) return false;
  gibAuf();
  return true;
}

void Vorausschrift::kopiereKopf(const std::string& eingabe, const Dateikennung& kennung, std::int64_t n,
                                const Eingabedatei::Lesestand& stand) {
  if (!aktiv_) return;
  try {
    // About as long as the input.
    datei_.belegeRaum(kennung.groesse);
    Eingabedatei zweite;
    bool gleich = zweite.oeffne(eingabe) && zweite.kennung() == kennung &&
                  KopiereTextsaetze(zweite, datei_, n).ausgang == Leseergebnis::Normal;
    if (gleich) {
      const Eingabedatei::Lesestand jetzt = zweite.stand();
      gleich = jetzt.position == stand.position && jetzt.satznummer == stand.satznummer && jetzt.summe == stand.summe;
    }
    if (!gleich) gibAuf();
  } catch (...) {  // a failed write, no memory: the writer will tell
    gibAuf();
  }
}

// Called only where the side changes. If records 0 to 29 lie outside the core and 30 to 37 inside,
// the call at 0 opens a stretch, the one at 30 closes it as [0, 30), and the one at 38 opens the
// next. imRand_ starts false, so a first record inside the core opens nothing.
void Vorausschrift::wechsle(std::int64_t k, std::uint64_t stelle) {
  if (imRand_) {
    strecken_.back().k1 = k;
    strecken_.back().bis = stelle;
  } else {
    strecken_.push_back({k, k, stelle, stelle});
  }
  imRand_ = !imRand_;
}

// Touches no member, so threads can render at the same time if each brings its own zeilenanfang
// and ziel.
std::ptrdiff_t Vorausschrift::rendere(Zeilenanfang& zeilenanfang, char* ziel, std::string_view satz, std::int64_t i,
                                      std::int64_t j, const Gitterwerte& w, bool imKern) {
  if (!Passt(satz)) return -1;
  const std::size_t laenge = zeilenanfang.ersetze(ziel, satz, static_cast<std::int32_t>(i),
                                                  static_cast<std::int32_t>(j), w.ydx, w.ydy, w.h);
  // Asterisks are the writer's to report; a collar record shorter than its
  // prefix would change its length with the smoothed height.
  if (FeldMitSternen(ziel) || (!imKern && laenge < nZeilenanfang)) return -1;
  return static_cast<std::ptrdiff_t>(laenge);
}

void Vorausschrift::schreibe(std::int64_t k, std::int64_t i, std::int64_t j, std::string_view satz,
                             const Gitterwerte& w) {
  if (!aktiv_) return;
  // A sequential reader starting over after blocks were handed in comes with k = 0 while
  // naechster_ is larger, which drops the copy here; if no block had arrived, the copy simply goes
  // on. Passt is asked before platz, which would otherwise have to make room for the long record.
  if (k != naechster_ || !Passt(satz)) return gibAuf();
  try {
    const bool kern = imKern(i, j);
    // kern says inside and imRand_ outside, so equal values mean the side has changed. The
    // position is taken before the record is written, as it must be the record's start.
    if (kern == imRand_) wechsle(k, datei_.stelle());
    char* ziel = datei_.platz(std::max(satz.size(), nZeilenanfang) + 2);
    const std::ptrdiff_t laenge = rendere(zeilenanfang_, ziel, satz, i, j, w, kern);
    if (laenge < 0) return gibAuf();
    datei_.schliesseSatzAb(static_cast<std::size_t>(laenge));
    ++naechster_;
  } catch (...) {
    gibAuf();
  }
}

void Vorausschrift::schreibeBlock(std::int64_t k0, std::int64_t saetze, const char* daten, std::size_t bytes,
                                  std::span<const Kernwechsel> wechsel) {
  if (!aktiv_) return;
  if (k0 != naechster_) return gibAuf();
  try {
    const std::uint64_t stelle = datei_.stelle();
    // A stretch that goes on ends here and begins again, so that no stretch
    // is longer than a block: they are rewritten on several threads.
    if (imRand_) {
      wechsle(k0, stelle);
      wechsle(k0, stelle);
    }
    for (const Kernwechsel& w : wechsel) notiere(w.k, w.imKern, stelle + w.stelle);
    datei_.haengeAn(daten, bytes);
    naechster_ += saetze;
  } catch (...) {
    gibAuf();
  }
}

// A thread's place for rewriting stretches: its renderer and its piece of
// the copy.
struct Vorausschrift::Streckenplatz {
  Zeilenanfang zeilenanfang;
  Blockpuffer stueck;
};

bool Vorausschrift::schreibeStrecke(const Strecke& strecke, const Gitterfelder& felder, Streckenplatz& platz) const {
  const float* ydx = felder.YDX.data();
  const float* ydy = felder.YDY.data();
  const float* h = felder.H.data();
  Gitterlauf punkt(mass_.breite, strecke.k0);
  std::size_t groesse = static_cast<std::size_t>(std::min<std::uint64_t>(strecke.bis - strecke.von, kStueck));
  platz.stueck.reserve(groesse);
  char prefix[nZeilenanfang];
  for (std::uint64_t stelle = strecke.von; stelle < strecke.bis;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(strecke.bis - stelle, groesse));
    if (datei_.liesZurueck(stelle, platz.stueck.data(), n) != 0) return false;
    // Whole records only; one longer than the piece gets a piece its size.
    const char* p = platz.stueck.data();
    const char* ende = p + n;
    for (const char* lf;
         punkt.k < strecke.k1 && (lf = static_cast<const char*>(std::memchr(p, '\n', ende - p)));
         punkt.weiter()) {
      if (lf - p < static_cast<std::ptrdiff_t>(nZeilenanfang) + 1 || lf[-1] != '\r') return false;
      const std::int64_t k = punkt.k;
      platz.zeilenanfang.formatiere(prefix, static_cast<std::int32_t>(punkt.i), static_cast<std::int32_t>(punkt.j),
                                    ydx[k], ydy[k], h[k]);
      // The record keeps its length only with a last column that is not blank.
      if (FeldMitSternen(prefix) || prefix[nZeilenanfang - 1] == ' ') return false;
      std::memcpy(platz.stueck.data() + (p - platz.stueck.data()), prefix, nZeilenanfang);
      p = lf + 1;
    }
    const std::size_t fertig = static_cast<std::size_t>(p - platz.stueck.data());
    if (fertig == 0) {
      if (n < groesse || groesse > std::size_t{1} << 40) return false;
      groesse *= 2;
      platz.stueck.reserve(groesse);
      continue;
    }
    if (datei_.schreibeAn(stelle, platz.stueck.data(), fertig) != 0) return false;
    stelle += fertig;
  }
  return punkt.k == strecke.k1;
}

bool Vorausschrift::schreibeStrecken(const Gitterfelder& felder, unsigned threads) {
  Fliessband band(threads, strecken_.size());
  std::vector<Streckenplatz> plaetze(band.plaetze());
  std::atomic<bool> ok{true};
  const bool gelaufen = band.laufe(
      [](std::size_t) {},
      [&](std::size_t platz, std::size_t nummer) {
        if (nummer >= strecken_.size()) return false;
        if (ok.load(std::memory_order_relaxed) && !schreibeStrecke(strecken_[nummer], felder, plaetze[platz]))
          ok.store(false, std::memory_order_relaxed);
        return true;
      },
      [&](std::size_t) { return ok.load(std::memory_order_relaxed); });
  return gelaufen && ok.load();
}

bool Vorausschrift::vollende(Ausgabedatei& ausgabe, const Gitterfelder& felder, unsigned threads) {
  if (!aktiv_) return false;
  bool ok = naechster_ == mass_.punkte && felder.mass().punkte == mass_.punkte && felder.mass().breite == mass_.breite;
  try {
    if (ok) {
      notiere(mass_.punkte, true, datei_.stelle());
      datei_.schreibeDurch();
    }
    ok = ok && schreibeStrecken(felder, threads);
    ok = ok && ausgabe.uebernimm(datei_);

  } catch (...) {
    ok = false;
  }
  if (!ok) gibAuf();
  aktiv_ = false;
  return ok;
}
