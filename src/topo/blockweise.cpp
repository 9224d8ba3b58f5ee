#include "topo/blockweise.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "records/laufzeitfehler.h"
#include "records/leseergebnis.h"
#include "records/leseliste.h"
#include "system/rechner.h"
#include "topo/fliessband.h"
#include "topo/gittersatz.h"
#include "topo/topschreiber.h"
#include "topo/zeilenanfang.h"

namespace {

// The LF bytes among n. Counted in byte-wide sums of 240 bytes, which
// cannot overflow, the inner loop is one the compiler turns into vector
// code, and a whole number of its 16-byte steps leaves no bytes to count
// one by one.
std::int64_t ZaehleLf(const char* p, std::size_t n) {
  std::int64_t anzahl = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t ende = std::min(n, i + 240);
    unsigned char teil = 0;
    for (; i < ende; ++i) teil = static_cast<unsigned char>(teil + (p[i] == '\n'));
    anzahl += teil;
  }
  return anzahl;
}

// Records of more bytes than this go to the sequential reader and writer
// even when blocks are small (tests make blocks of a few records).
constexpr std::size_t kLangerSatz = std::size_t{1} << 16;

// Cuts what follows in an input file into blocks of whole records, as many
// as the grid has, for whichever thread fills the next block. It reads
// through a handle of its own, so that the file's first handle is left
// alone until the blocks are done, and then moved to where they ended.
class Blockquelle {
 public:
  Blockquelle(Eingabedatei& datei, std::int64_t gesucht) : gesucht_(gesucht) {
    const Eingabedatei::Rohzugang zugang = datei.gibRohzugang();
    uebertrag_.reserve(std::max(Blockgroesse(), zugang.gepuffert.size()));
    std::memcpy(uebertrag_.data(), zugang.gepuffert.data(), zugang.gepuffert.size());
    uebertragLaenge_ = zugang.gepuffert.size();
    gelesen_ = zugang.stand.position + static_cast<std::int64_t>(zugang.gepuffert.size());
    stand_ = zugang.stand;
    zugang_ = zugang.zweiter;
    if (!zugang_) fehlernummer_ = errno ? errno : EIO;
  }
  ~Blockquelle() {
    if (zugang_) std::fclose(zugang_);
  }
  Blockquelle(const Blockquelle&) = delete;
  Blockquelle& operator=(const Blockquelle&) = delete;

  // Fills block with the next grid records; false when none is left: the
  // grid is complete, or the file ended or failed first.
  bool fuelle(Block& block) {
    if (genommen_ == gesucht_) return false;
    std::size_t n = uebertragLaenge_;
    block.ein.reserve(std::max(Blockgroesse(), 2 * n));
    std::memcpy(block.ein.data(), uebertrag_.data(), n);
    // Read until the block holds a record end, or the file ends.
    const char* lf = nullptr;
    bool dateiende = false;
    for (;;) {
      if (!fehlernummer_ && n < block.ein.size()) {
        const std::size_t frei = block.ein.size() - n;
        const std::size_t gelesen = std::fread(block.ein.data() + n, 1, frei, zugang_);
        if (gelesen < frei && std::ferror(zugang_)) fehlernummer_ = errno ? errno : EIO;
        if (gelesen == 0) dateiende = true;
        n += gelesen;
        gelesen_ += static_cast<std::int64_t>(gelesen);
      } else {
        dateiende = true;
      }
      lf = LetztesLf(block.ein.data(), n);
      if (lf || dateiende) break;
      // A record longer than a few blocks is the sequential reader's: blocks
      // in flight holding such records would take memory without bound.
      if (2 * block.ein.size() > std::max(2 * Blockgroesse(), kLangerSatz)) return false;
      block.ein.reserve(2 * block.ein.size(), n);
    }
    // Whole records only; bytes after the last LF belong to the next block,
    // or at the end of the file form its last record.
    std::size_t ganz = lf ? static_cast<std::size_t>(lf - block.ein.data()) + 1 : 0;
    if (dateiende && !fehlernummer_) ganz = n;
    uebertragLaenge_ = n - ganz;
    uebertrag_.reserve(uebertragLaenge_);
    std::memcpy(uebertrag_.data(), block.ein.data() + ganz, uebertragLaenge_);

    // No more grid records than the grid has: the records are counted at
    // once, and walked one by one only in the block where the grid ends.
    const char* p = block.ein.data();
    const char* ende = p + ganz;
    std::int64_t saetze = ZaehleLf(p, ganz) + (ganz > 0 && ende[-1] != '\n');
    if (genommen_ + saetze <= gesucht_) {
      p = ende;
    } else {
      saetze = 0;
      while (genommen_ + saetze < gesucht_) {
        NimmSatzAus(p, ende);
        ++saetze;
      }
    }
    block.laenge = static_cast<std::size_t>(p - block.ein.data());
    block.k0 = genommen_;
    block.saetze = saetze;
    block.fehler = -1;
    genommen_ += saetze;
    stand_.position = gelesen_ - static_cast<std::int64_t>(n - block.laenge);
    stand_.satznummer += saetze;
    stand_.summe.fuettere(block.ein.data(), block.laenge);
    block.danach = stand_;
    return saetze > 0;
  }

  // Grid records handed out, and the stand of the file right after the
  // last of them.
  std::int64_t genommen() const { return genommen_; }
  const Eingabedatei::Lesestand& stand() const { return stand_; }

 private:
  static const char* LetztesLf(const char* p, std::size_t n) {
    for (std::size_t i = n; i > 0; --i)
      if (p[i - 1] == '\n') return p + i - 1;
    return nullptr;
  }

  const std::int64_t gesucht_;
  std::FILE* zugang_ = nullptr;
  std::int64_t genommen_ = 0;
  std::int64_t gelesen_ = 0;  // file offset after the bytes read
  Eingabedatei::Lesestand stand_;
  int fehlernummer_ = 0;
  Blockpuffer uebertrag_;
  std::size_t uebertragLaenge_ = 0;
};

// Reads grid records each on its own, as the sequential reader would: those in
// the fixed form in place, any other through the free-format reader, as a
// file of one record, and the checks.
class Einzelleser {
 public:
  // True when satz stands alone for the point with the indices (x, y); as
  // the origin, for the point its own indices name.
  bool lies(std::string_view satz, std::int64_t x, std::int64_t y, bool ursprung = false) {
    Gitterwerte& v = liste_.werte;
    if (festeForm_.lies(satz, v) && (ursprung || (v.ix == x && v.iy == y))) return true;
    const Ziel ziele[] = {Ziel::ganz(v.ix), Ziel::ganz(v.iy), Ziel::real(v.ydx), Ziel::real(v.ydy),
                          Ziel::real(v.h)};
    speicher_.oeffneText(satz);
    if (LeseListe(speicher_, ziele, &liste_.spur).ausgang != Leseergebnis::Normal) return false;
    if (ursprung) {
      x = v.ix;
      y = v.iy;
    }
    return PruefeGittersatz(liste_, satz, x, y).ok;
  }
  const Gitterwerte& werte() const { return liste_.werte; }

 private:
  Eingabedatei speicher_;
  FesteForm festeForm_;
  Gitterliste liste_;
};

// Room for a block's records rewritten: at most the prefix more than each
// record, and its CR LF; throws std::bad_alloc.
void ReserviereAusgabe(Block& block) {
  block.aus.reserve(block.laenge + static_cast<std::size_t>(block.saetze) * (nZeilenanfang + 2));
  const auto saetze = static_cast<std::size_t>(block.saetze);
  if (block.masse.size() < saetze) block.masse.resize(saetze);
}

}  // namespace

unsigned Threadzahl(unsigned gewuenscht, std::int64_t saetze) {
  if (gewuenscht > 0) return gewuenscht;
  return saetze < (std::int64_t{1} << 16) ? 1 : VerfuegbareKerne();
}

bool LeseGitterBlockweise(Eingabedatei& datei, Gitterfelder& felder, Ursprung& ursprung,
                          unsigned threads, const Fortschritt& fortschritt, Vorausschrift* vorab) {
  const std::int64_t breite = std::int64_t{felder.Nx} + 4;
  const std::int64_t anzahl = breite * (std::int64_t{felder.Ny} + 4);
  float* ydx = felder.YDX.data();
  float* ydy = felder.YDY.data();
  float* h = felder.H.data();

  // The first record sets the origin.
  std::string_view erster;
  Leseergebnis ergebnis;
  Einzelleser leser;
  if (!NimmSatz(datei, erster, ergebnis) || !leser.lies(erster, 0, 0, true)) return false;
  ursprung = {leser.werte().ix, leser.werte().iy};
  ydx[0] = leser.werte().ydx;
  ydy[0] = leser.werte().ydy;
  h[0] = leser.werte().h;
  if (vorab) vorab->schreibe(0, 0, 0, erster, leser.werte());
  // Decided once: the workers write ahead whatever becomes of vorab meanwhile.
  const bool voraus = vorab && vorab->aktiv();

  const auto liesBlock = [&](Block& block) {
    Einzelleser leser;
    Zeilenanfang zeilenanfang;
    const char* p = block.ein.data();
    const char* ende = p + block.laenge;
    char* ziel = block.aus.data();  // room for the records written ahead, if fuelle made it
    std::int64_t i = (1 + block.k0) % breite, j = (1 + block.k0) / breite;
    std::size_t vorige = 0;  // the data length of the record before
    for (std::int64_t r = 0; r < block.saetze; ++r, ++i) {
      if (i == breite) {
        i = 0;
        ++j;
      }
      const std::string_view satz = NimmSatzAus(p, ende, vorige);
      vorige = satz.size();
      if (!leser.lies(satz, ursprung.x0 + i, ursprung.y0 + j)) {
        block.fehler = r;
        return;
      }
      const std::int64_t k = 1 + block.k0 + r;
      ydx[k] = leser.werte().ydx;
      ydy[k] = leser.werte().ydy;
      h[k] = leser.werte().h;
      if (!block.geschrieben) continue;
      const std::ptrdiff_t laenge =
          Vorausschrift::rendere(zeilenanfang, ziel, satz, i, j, leser.werte(), vorab->imKern(i, j));
      block.geschrieben = laenge >= 0;
      if (!block.geschrieben) continue;
      block.masse[static_cast<std::size_t>(r)] = {static_cast<std::uint32_t>(std::max(satz.size(), nZeilenanfang) + 2),
                                                  static_cast<std::uint32_t>(laenge + 2)};
      ziel[laenge] = '\r';
      ziel[laenge + 1] = '\n';
      ziel += laenge + 2;
    }
  };
  std::atomic<bool> aufgegeben{false};
  const auto lies = [&](Block& block) {
    if (aufgegeben.load(std::memory_order_relaxed)) return;
    try {
      liesBlock(block);
    } catch (...) {  // no memory for a record's text: the sequential reader will tell
      block.fehler = 0;
    }
    if (block.fehler >= 0) aufgegeben.store(true, std::memory_order_relaxed);
  };

  Blockquelle quelle(datei, anzahl - 1);
  const auto fuelle = [&](Block& block) {
    if (!quelle.fuelle(block)) return false;
    block.geschrieben = false;
    if (voraus) {
      try {
        ReserviereAusgabe(block);
        block.geschrieben = true;
      } catch (const std::bad_alloc&) {  // then not ahead: the block is read all the same
      }
    }
    return true;
  };
  bool vollstaendig;
  {
    Fliessband band(threads, fuelle, lies);
    vollstaendig = band.laufe([&](Block& block) {
      if (voraus && block.fehler < 0) {
        if (block.geschrieben)
          vorab->schreibeBlock(1 + block.k0, block.aus.data(),
                               {block.masse.data(), static_cast<std::size_t>(block.saetze)});
        else
          vorab->gibAuf();
      }
      if (fortschritt) fortschritt(1 + block.k0 + block.saetze, anzahl);
    });
  }
  if (!vollstaendig || aufgegeben.load() || quelle.genommen() < anzahl - 1) return false;
  return datei.springe(quelle.stand());
}

std::int64_t SchreibeGitterBlockweise(Eingabedatei& eingabe, Ausgabedatei& ausgabe,
                                      const Gitterfelder& felder, unsigned threads,
                                      const Fortschritt& fortschritt) {
  const std::int64_t breite = std::int64_t{felder.Nx} + 4;
  const std::int64_t anzahl = breite * (std::int64_t{felder.Ny} + 4);
  const float* ydx = felder.YDX.data();
  const float* ydy = felder.YDY.data();
  const float* h = felder.H.data();
  const std::int64_t vorher = eingabe.satznummer();

  const auto schreibe = [&](Block& block) {
    const char* p = block.ein.data();
    const char* ende = p + block.laenge;
    char* ziel = block.aus.data();
    Zeilenanfang zeilenanfang;
    std::int64_t i = block.k0 % breite, j = block.k0 / breite;
    std::size_t vorige = 0;  // the data length of the record before
    for (std::int64_t r = 0; r < block.saetze; ++r) {
      const std::int64_t k = block.k0 + r;
      const std::string_view satz = NimmSatzAus(p, ende, vorige);
      vorige = satz.size();
      const std::size_t laenge = zeilenanfang.ersetze(ziel, satz, static_cast<std::int32_t>(i),
                                                      static_cast<std::int32_t>(j), ydx[k], ydy[k], h[k]);
      // The room the sequential writer asks for, and what the record takes.
      block.masse[r] = {static_cast<std::uint32_t>(std::max(satz.size(), nZeilenanfang) + 2),
                        static_cast<std::uint32_t>(laenge + 2)};
      if (++i == breite) {
        i = 0;
        ++j;
      }
      if (FeldMitSternen(ziel)) {
        block.fehler = r;
        break;
      }
      ziel[laenge] = '\r';
      ziel[laenge + 1] = '\n';
      ziel += laenge + 2;
    }
  };

  // The blocks written so far, and where the input stands after them.
  std::int64_t geschrieben = 0;
  Eingabedatei::Lesestand weiter = eingabe.stand();
  const auto abschluss = [&](Block& block) {
    const auto fertige = block.fehler < 0 ? block.saetze : block.fehler;
    ausgabe.schreibeSaetze(block.aus.data(), {block.masse.data(), static_cast<std::size_t>(fertige)});
    if (block.fehler < 0) {
      geschrieben = block.k0 + block.saetze;
      weiter = block.danach;
      if (fortschritt) fortschritt(geschrieben, anzahl);
      return;
    }
    // As one by one: the record asks for its room, which may hand the
    // buffer over, and is then rendered again for the diagnostic.
    ausgabe.platz(block.masse[static_cast<std::size_t>(block.fehler)].raum);
    const char* p = block.ein.data();
    for (std::int64_t r = 0; r < block.fehler; ++r) NimmSatzAus(p, block.ein.data() + block.laenge);
    const std::string_view satz = NimmSatzAus(p, block.ein.data() + block.laenge);
    const std::int64_t k = block.k0 + block.fehler;
    std::string zeile(std::max(satz.size(), nZeilenanfang), ' ');
    const auto ix = static_cast<std::int32_t>(k % breite), iy = static_cast<std::int32_t>(k / breite);
    zeile.resize(Zeilenanfang().ersetze(zeile.data(), satz, ix, iy, ydx[k], ydy[k], h[k]));
    throw Sternenfehler(zeile, eingabe.name(), vorher + k + 1, ix, iy);
  };

  // Without memory for the blocks the sequential writer does it all; what
  // stops the source on the way (no memory for a long record, an early end
  // of the input) it takes over from the last block written, and meets
  // again itself.
  std::unique_ptr<Blockquelle> quelle;
  std::unique_ptr<Fliessband> band;
  const auto fuelle = [&](Block& block) {
    if (!quelle->fuelle(block)) return false;
    ReserviereAusgabe(block);
    return true;
  };
  try {
    quelle = std::make_unique<Blockquelle>(eingabe, anzahl);
    band = std::make_unique<Fliessband>(threads, fuelle, schreibe);
  } catch (const std::bad_alloc&) {
  }
  if (band) band->laufe(abschluss);
  band.reset();
  if (!eingabe.springe(weiter))
    throw Dateifehler(eingabe.name(), "seek", errno, "SchreibeTopDatei, rewriting the grid records");
  return geschrieben;
}
