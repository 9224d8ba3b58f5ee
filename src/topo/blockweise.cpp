#include "topo/blockweise.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "records/inhaltssumme.h"
#include "records/laufzeitfehler.h"
#include "records/leseergebnis.h"
#include "records/leseliste.h"
#include "system/rechner.h"
#include "topo/fliessband.h"
#include "topo/gittersatz.h"
#include "topo/topfehler.h"
#include "topo/zeilenanfang.h"

namespace {

// Bytes read beyond a block's end at first, for the end of its last
// record. One that runs on further is read on up to kLangerSatz beyond the
// block; a longer one is the sequential reader's and writer's, since
// blocks holding such records would take memory without bound.
constexpr std::size_t kRand = std::size_t{1} << 12;
constexpr std::size_t kLangerSatz = std::size_t{1} << 16;

// A thread's place: a block's bytes and what the work on them leaves for
// the finishing.
struct Block {
  Blockpuffer ein;            // the block's bytes, from the one before it on
  std::int64_t position = 0;  // the file offset of ein[0]
  std::size_t anfang = 0;     // where in ein its first own record starts
  std::size_t laenge = 0;     // the bytes of its own grid records, from anfang
  bool unklar = false;        // not read whole: the sequential reader or writer takes over
  std::int64_t k0 = 0;        // the grid index of its first record
  std::int64_t saetze = 0;    // its grid records, up to the first that is not plainly right
  std::int64_t fehler = -1;   // the index of that record, if any
  bool ende = false;          // the grid's last record is among them
  std::size_t kopf = 0;       // bytes from anfang that the finishing sums in file order
  Inhaltssumme teil;          // the sum of the rest, from the first segment that starts in them
  Blockpuffer aus;            // the records rewritten
  std::size_t ausLaenge = 0;
  std::vector<Satzmass> masse;       // what each of them took, for the writer
  bool geschrieben = false;          // aus holds every record, as the reader writes them ahead
  std::vector<Kernwechsel> wechsel;  // where in aus the core begins and ends

  std::int64_t endposition() const { return position + static_cast<std::int64_t>(anfang + laenge); }
};

// Where the part of a file from `anfang` on is cut into blocks: at the
// multiples of the block size, so that a block is the same bytes for the
// reader and for the writer.
class Blockteilung {
 public:
  Blockteilung(std::int64_t anfang, std::uint64_t dateigroesse, std::size_t blockgroesse)
      : anfang_(anfang), groesse_(static_cast<std::int64_t>(std::max<std::size_t>(blockgroesse, 1))),
        anzahl_(static_cast<std::size_t>(
            (std::max<std::int64_t>(static_cast<std::int64_t>(dateigroesse), anfang) / groesse_) -
            anfang / groesse_ + 1)) {}
  std::int64_t von(std::size_t m) const {
    return m == 0 ? anfang_ : (anfang_ / groesse_ + static_cast<std::int64_t>(m)) * groesse_;
  }
  // Blocks up to the end of the file as it was opened.
  std::size_t anzahl() const { return anzahl_; }
  std::size_t groesse() const { return static_cast<std::size_t>(groesse_); }

 private:
  std::int64_t anfang_, groesse_;
  std::size_t anzahl_;
};

// Reads block m: false where it lies past the end of the file. Its own
// records are those that begin in its bytes (the first after the first LF
// from the byte before it on), the last read to its end beyond them.
bool FuelleBlock(const Eingabedatei& datei, const Blockteilung& teilung, std::size_t m, Block& block) {
  const std::int64_t von = teilung.von(m), bis = teilung.von(m + 1);
  const std::int64_t lesen = m == 0 ? von : von - 1;
  const auto vorn = static_cast<std::size_t>(von - lesen);
  const auto eigen = static_cast<std::size_t>(bis - lesen);  // ein's bytes that are the block's own
  block.position = lesen;
  block.anfang = block.laenge = 0;
  block.unklar = block.ende = false;
  block.saetze = 0;
  block.fehler = -1;
  std::size_t gefragt = eigen + kRand, n = 0;
  block.ein.reserve(gefragt);
  if (datei.liesAn(lesen, block.ein.data(), gefragt, n) != 0) {
    block.unklar = true;  // the sequential reader or writer meets the fault and tells it
    return true;
  }
  if (n <= vorn) return false;
  if (m > 0) {
    const void* lf = std::memchr(block.ein.data(), '\n', std::min(n, eigen - 1));
    if (!lf) return true;  // no record begins in it
    block.anfang = static_cast<std::size_t>(static_cast<const char*>(lf) - block.ein.data()) + 1;
  }
  // The last own record ends at the first LF from the block's last byte on.
  std::size_t suche = std::max(block.anfang, eigen - 1);
  for (;;) {
    const void* lf = suche < n ? std::memchr(block.ein.data() + suche, '\n', n - suche) : nullptr;
    if (lf) {
      block.laenge = static_cast<std::size_t>(static_cast<const char*>(lf) - block.ein.data()) + 1 - block.anfang;
      return true;
    }
    if (n < gefragt) {  // the file ends within the last record
      block.laenge = n - block.anfang;
      return true;
    }
    if (gefragt >= eigen + kLangerSatz) {
      block.unklar = true;
      return true;
    }
    const std::size_t mehr = eigen + kLangerSatz - gefragt;
    block.ein.reserve(gefragt + mehr, n);
    std::size_t dazu = 0;
    if (datei.liesAn(lesen + static_cast<std::int64_t>(n), block.ein.data() + n, mehr, dazu) != 0) {
      block.unklar = true;
      return true;
    }
    suche = n;
    n += dazu;
    gefragt += mehr;
  }
}

// The block's own records summed: whole segments here, the bytes before the
// first of them by the finishing, which sums the blocks in file order.
void SummiereTeil(Block& block) {
  constexpr std::uint64_t S = Inhaltssumme::kAbschnitt;
  const auto a = static_cast<std::uint64_t>(block.position) + block.anfang;
  const std::uint64_t grenze = (a + S - 1) / S * S;
  if (a + block.laenge <= grenze) {
    block.kopf = block.laenge;
    return;
  }
  block.kopf = static_cast<std::size_t>(grenze - a);
  block.teil = Inhaltssumme::ab(grenze);
  block.teil.fuettere(block.ein.data() + block.anfang + block.kopf, block.laenge - block.kopf);
}

// Where the reading stands after the block, which begins where it stood.
void Weiter(Eingabedatei::Lesestand& stand, const Block& block) {
  stand.summe.fuettere(block.ein.data() + block.anfang, block.kopf);
  if (block.kopf < block.laenge) stand.summe.haengeAn(block.teil);
  stand.position = block.endposition();
  stand.satznummer += block.saetze;
}

// The record begins where the reading stands and carries the grid index
// the finishing expects next.
bool SchliesstAn(const Eingabedatei::Lesestand& stand, const Block& block, std::int64_t k) {
  return block.k0 == k && stand.position == block.position + static_cast<std::int64_t>(block.anfang);
}

// Reads grid records each on its own, as the sequential reader would: those in
// the fixed form in place, any other through the free-format reader, as a
// file of one record, and the checks.
class Einzelleser {
 public:
  // True when satz stands alone for the point with the indices (x, y); as
  // the first of a block, for the point its own indices name.
  bool lies(std::string_view satz, std::int64_t x, std::int64_t y, bool erster = false) {
    Gitterwerte& v = liste_.werte;
    if (festeForm_.lies(satz, v) && (erster || (v.ix == x && v.iy == y))) return true;
    const Ziel ziele[] = {Ziel::ganz(v.ix), Ziel::ganz(v.iy), Ziel::real(v.ydx), Ziel::real(v.ydy),
                          Ziel::real(v.h)};
    speicher_.oeffneText(satz);
    if (LeseListe(speicher_, ziele, &liste_.spur).ausgang != Leseergebnis::Normal) return false;
    if (erster) {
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

// The grid index of the block's first record by its indices, counted from
// beginn; -1 where they name no point of the grid.
std::int64_t GitterindexNach(const Gitterwerte& w, const Indexbeginn& beginn, const Gittermass& mass) {
  const std::int64_t i = w.ix - beginn.x0, j = w.iy - beginn.y0;
  if (i < 0 || i >= mass.breite || j < 0 || j >= mass.punkte / mass.breite) return -1;
  return j * mass.breite + i;
}

// The grid's last record ends before p: the block's own records end there.
void EndetMitDemGitter(Block& block, const char* p) {
  block.laenge = static_cast<std::size_t>(p - (block.ein.data() + block.anfang));
  block.ende = true;
}

// The record of laenge bytes at ziel, the end of aus, ends in CR LF.
void EndeSatz(Block& block, char* ziel, std::size_t laenge) {
  ziel[laenge] = '\r';
  ziel[laenge + 1] = '\n';
  block.ausLaenge += laenge + 2;
}

// The block holds saetze records; its own are summed where none failed.
void SchliesseBlock(Block& block, std::int64_t saetze) {
  block.saetze = saetze;
  if (block.fehler < 0) SummiereTeil(block);
}

// Room for n more bytes at the end of aus; throws std::bad_alloc.
char* Platz(Block& block, std::size_t n) {
  if (block.aus.size() - block.ausLaenge < n)
    block.aus.reserve(std::max(2 * block.aus.size(), block.ausLaenge + n), block.ausLaenge);
  return block.aus.data() + block.ausLaenge;
}

// Another thread may have taken the same points, as the indices of a
// damaged file tell: plain stores that cannot tear, which the sequential
// reader then writes over.
void Setze(float* feld, std::int64_t k, float wert) {
  std::atomic_ref<float>(feld[k]).store(wert, std::memory_order_relaxed);
}

}  // namespace

unsigned Threadzahl(unsigned gewuenscht, std::int64_t saetze) {
  // More threads than processors to run them would only wait for each other.
  const unsigned kerne = VerfuegbareKerne();
  if (gewuenscht > 0) return std::min(gewuenscht, kerne);
  return saetze < (std::int64_t{1} << 16) ? 1 : kerne;
}

bool LeseGitterBlockweise(Eingabedatei& datei, Gitterfelder& felder, Indexbeginn& beginn,
                          const Arbeitsteilung& arbeit, const Fortschritt& fortschritt, Vorausschrift* vorab) {
  const Gittermass mass = felder.mass();
  float* ydx = felder.YDX.data();
  float* ydy = felder.YDY.data();
  float* h = felder.H.data();

  // The first record sets where the numbering begins.
  std::string_view erster;
  Leseergebnis ergebnis;
  Einzelleser leser;
  if (!NimmSatz(datei, erster, ergebnis) || !leser.lies(erster, 0, 0, true)) return false;
  beginn = {leser.werte().ix, leser.werte().iy};
  ydx[0] = leser.werte().ydx;
  ydy[0] = leser.werte().ydy;
  h[0] = leser.werte().h;
  if (vorab) vorab->schreibe(0, 0, 0, erster, leser.werte());
  if (mass.punkte == 1) return true;
  // Decided once: the workers write ahead whatever becomes of vorab meanwhile.
  const bool voraus = vorab && vorab->aktiv();

  Eingabedatei::Lesestand stand = datei.stand();
  const Blockteilung teilung(stand.position, datei.kennung().groesse, arbeit.blockgroesse);
  Fliessband band(arbeit.threads, teilung.anzahl());
  std::vector<Block> bloecke(band.plaetze());
  std::atomic<bool> aufgegeben{false};

  // The records of a block read into the fields and, with voraus, rendered.
  const auto liesSaetze = [&](Block& block) {
    Einzelleser leser;
    Zeilenanfang zeilenanfang;
    const char* p = block.ein.data() + block.anfang;
    const char* const ende = p + block.laenge;
    block.ausLaenge = 0;
    block.wechsel.clear();
    block.geschrieben = voraus;
    Gitterlauf punkt(mass.breite);
    std::int64_t r = 0;
    std::size_t vorige = 0;  // the data length of the record before
    for (; p < ende; ++r, punkt.weiter()) {
      const std::string_view satz = NimmSatzAus(p, ende, vorige);
      vorige = satz.size();
      if (r == 0) {
        block.k0 = leser.lies(satz, 0, 0, true) ? GitterindexNach(leser.werte(), beginn, mass) : -1;
        if (block.k0 < 1) {
          block.fehler = 0;
          break;
        }
        punkt = Gitterlauf(mass.breite, block.k0);
      } else if (!leser.lies(satz, beginn.x0 + punkt.i, beginn.y0 + punkt.j)) {
        block.fehler = r;
        break;
      }
      const std::int64_t k = punkt.k, i = punkt.i, j = punkt.j;
      Setze(ydx, k, leser.werte().ydx);
      Setze(ydy, k, leser.werte().ydy);
      Setze(h, k, leser.werte().h);
      if (block.geschrieben) {
        const bool kern = vorab->imKern(i, j);
        try {
          if (block.wechsel.empty() || block.wechsel.back().imKern != kern)
            block.wechsel.push_back({k, block.ausLaenge, kern});
          char* ziel = Platz(block, std::max(satz.size(), nZeilenanfang) + 2);
          const std::ptrdiff_t laenge = Vorausschrift::rendere(zeilenanfang, ziel, satz, i, j, leser.werte(), kern);
          block.geschrieben = laenge >= 0;
          if (block.geschrieben) EndeSatz(block, ziel, static_cast<std::size_t>(laenge));
        } catch (const std::bad_alloc&) {  // then not ahead: the block is read all the same
          block.geschrieben = false;
        }
      }
      if (k + 1 == mass.punkte) {
        EndetMitDemGitter(block, p);
        ++r;
        break;
      }
    }
    SchliesseBlock(block, r);
  };

  const auto bereite = [&](std::size_t platz) { bloecke[platz].ein.reserve(teilung.groesse() + 1 + kRand); };
  const auto arbeite = [&](std::size_t platz, std::size_t m) {
    Block& block = bloecke[platz];
    if (aufgegeben.load(std::memory_order_relaxed)) {
      block.unklar = true;
      return true;
    }
    try {
      if (!FuelleBlock(datei, teilung, m, block)) return false;
      if (!block.unklar && block.laenge > 0) liesSaetze(block);
    } catch (...) {  // no memory for a record's text: the sequential reader will tell
      block.unklar = true;
    }
    if (block.unklar || block.fehler >= 0) aufgegeben.store(true, std::memory_order_relaxed);
    return true;
  };
  bool vollstaendig = false;
  std::int64_t naechster = 1;
  const auto schliesseAb = [&](std::size_t platz) {
    const Block& block = bloecke[platz];
    if (block.unklar || block.fehler >= 0) return false;
    if (block.laenge == 0) return true;  // a long record runs through it
    if (!SchliesstAn(stand, block, naechster)) {
      aufgegeben.store(true, std::memory_order_relaxed);
      return false;
    }
    Weiter(stand, block);
    naechster += block.saetze;
    if (voraus) {
      if (block.geschrieben)
        vorab->schreibeBlock(block.k0, block.saetze, block.aus.data(), block.ausLaenge, block.wechsel);
      else
        vorab->gibAuf();
    }
    if (fortschritt) fortschritt(naechster, mass.punkte);
    vollstaendig = block.ende;
    return !vollstaendig;
  };
  const bool lief = band.laufe(bereite, arbeite, schliesseAb);
  if (!lief || !vollstaendig || aufgegeben.load()) return false;
  return datei.springe(stand);
}

std::int64_t SchreibeGitterBlockweise(Eingabedatei& eingabe, Satzausgabe& ausgabe, const Gitterfelder& felder,
                                      const Indexbeginn& beginn, const Arbeitsteilung& arbeit,
                                      const Fortschritt& fortschritt) {
  const Gittermass mass = felder.mass();
  const float* ydx = felder.YDX.data();
  const float* ydy = felder.YDY.data();
  const float* h = felder.H.data();
  const std::int64_t vorher = eingabe.satznummer();

  // The records of a block rewritten, up to the first with a field that
  // does not fit its columns.
  const auto schreibeSaetze = [&](Block& block) {
    Einzelleser leser;
    Zeilenanfang zeilenanfang;
    const char* p = block.ein.data() + block.anfang;
    const char* const ende = p + block.laenge;
    block.ausLaenge = 0;
    block.masse.clear();
    Gitterlauf punkt(mass.breite);
    std::int64_t r = 0;
    std::size_t vorige = 0;  // the data length of the record before
    for (; p < ende; ++r, punkt.weiter()) {
      const std::string_view satz = NimmSatzAus(p, ende, vorige);
      vorige = satz.size();
      if (r == 0) {
        // The reader has checked every index: the first tells where the block is.
        block.k0 = leser.lies(satz, 0, 0, true) ? GitterindexNach(leser.werte(), beginn, mass) : -1;
        if (block.k0 < 0) {
          block.unklar = true;
          return;
        }
        punkt = Gitterlauf(mass.breite, block.k0);
      }
      const std::int64_t k = punkt.k, i = punkt.i, j = punkt.j;
      const std::size_t raum = std::max(satz.size(), nZeilenanfang) + 2;
      // A record longer than the output's buffer is written in pieces as the
      // sequential writer writes it, which takes over from here: the same
      // writes, and no memory for it whatever the number of threads.
      if (raum > kSatzpuffer) {
        block.unklar = true;
        return;
      }
      char* ziel = Platz(block, raum);
      const std::size_t laenge = zeilenanfang.ersetze(ziel, satz, static_cast<std::int32_t>(i),
                                                      static_cast<std::int32_t>(j), ydx[k], ydy[k], h[k]);
      // The room the sequential writer asks for, and what the record takes.
      block.masse.push_back({static_cast<std::uint32_t>(raum), static_cast<std::uint32_t>(laenge + 2)});
      if (FeldMitSternen(ziel)) {
        block.fehler = r;
        break;
      }
      EndeSatz(block, ziel, laenge);
      if (k + 1 == mass.punkte) {
        EndetMitDemGitter(block, p);
        ++r;
        break;
      }
    }
    SchliesseBlock(block, r);
  };

  // The blocks written so far, and where the input stands after them.
  Eingabedatei::Lesestand stand = eingabe.stand();
  std::int64_t geschrieben = 0;
  std::atomic<bool> gestoppt{false};
  const auto abschluss = [&](Block& block) {
    if (block.unklar) return false;
    if (block.laenge == 0) return true;  // a long record runs through it
    if (!SchliesstAn(stand, block, geschrieben)) return false;
    const auto fertige = static_cast<std::size_t>(block.fehler < 0 ? block.saetze : block.fehler);
    ausgabe.schreibeSaetze(block.aus.data(), {block.masse.data(), fertige});
    if (block.fehler < 0) {
      Weiter(stand, block);
      geschrieben += block.saetze;
      if (fortschritt) fortschritt(geschrieben, mass.punkte);
      return !block.ende;
    }
    // As one by one: the record asks for its room, which may hand the
    // buffer over, and is then rendered again for the diagnostic.
    ausgabe.platz(block.masse[static_cast<std::size_t>(block.fehler)].raum);
    const char* p = block.ein.data() + block.anfang;
    const char* const ende = p + block.laenge;
    for (std::int64_t r = 0; r < block.fehler; ++r) NimmSatzAus(p, ende);
    const std::string_view satz = NimmSatzAus(p, ende);
    const std::int64_t k = block.k0 + block.fehler;
    std::string zeile(std::max(satz.size(), nZeilenanfang), ' ');
    const Gitterlauf punkt(mass.breite, k);
    const auto ix = static_cast<std::int32_t>(punkt.i), iy = static_cast<std::int32_t>(punkt.j);
    zeile.resize(Zeilenanfang().ersetze(zeile.data(), satz, ix, iy, ydx[k], ydy[k], h[k]));
    throw Sternenfehler(zeile, eingabe.name(), vorher + k + 1, ix, iy);
  };

  // Without memory for the blocks the sequential writer does it all; what
  // stops them on the way (no memory for a long record, an input that is no
  // longer what the reader read) it takes over from the last block written,
  // and meets again itself.
  const std::uint64_t stelleVorher = ausgabe.stelle();
  try {
    const Blockteilung teilung(stand.position, eingabe.kennung().groesse, arbeit.blockgroesse);
    Fliessband band(arbeit.threads, teilung.anzahl());
    std::vector<Block> bloecke(band.plaetze());
    band.laufe(
        [&](std::size_t platz) {
          Block& block = bloecke[platz];
          block.ein.reserve(teilung.groesse() + 1 + kRand);
          block.aus.reserve(teilung.groesse() + teilung.groesse() / 4);
          block.masse.reserve(teilung.groesse() / nZeilenanfang);
        },
        [&](std::size_t platz, std::size_t m) {
          Block& block = bloecke[platz];
          if (gestoppt.load(std::memory_order_relaxed)) {
            block.unklar = true;
            return true;
          }
          try {
            if (!FuelleBlock(eingabe, teilung, m, block)) return false;
            if (!block.unklar && block.laenge > 0) schreibeSaetze(block);
          } catch (const std::bad_alloc&) {
            block.unklar = true;
          }
          if (block.unklar) gestoppt.store(true, std::memory_order_relaxed);
          return true;
        },
        [&](std::size_t platz) { return abschluss(bloecke[platz]); });
  } catch (const std::bad_alloc&) {
    if (ausgabe.stelle() != stelleVorher) throw;
  }
  if (!eingabe.springe(stand))
    throw Dateifehler(eingabe.name(), "seek", errno, "SchreibeTopDatei, rewriting the grid records");
  return geschrieben;
}
