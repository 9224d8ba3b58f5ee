#include "topo/blockweise.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "recordio/leseergebnis.h"
#include "recordio/leseliste.h"
#include "recordio/unterbrechung.h"
#include "topo/gittersatz.h"
#include "topo/zeilenanfang.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace {

// Large enough that a block costs little to hand over, small enough that a
// few of them in flight per thread stay well within the memory budget.
std::size_t gBlockgroesse = std::size_t{1} << 18;

// Bytes whose contents start undefined and survive growing.
class Bytes {
 public:
  char* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }
  void reserve(std::size_t n, std::size_t behalten = 0) {
    if (n <= size_) return;
    auto neu = std::make_unique_for_overwrite<char[]>(n);
    if (behalten) std::memcpy(neu.get(), bytes_.get(), behalten);
    bytes_ = std::move(neu);
    size_ = n;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

struct Block {
  Bytes ein;                 // whole records
  std::size_t laenge = 0;
  std::int64_t k0 = 0;       // grid index of its first record
  std::int64_t saetze = 0;   // grid records in it
  Bytes aus;                 // the writer's rewritten records
  std::size_t ausLaenge = 0;
  std::int64_t fehler = -1;  // index of the first record that is not plainly right
  bool fertig = false;
};

// The data of the next record at p (up to the first CR or LF); p moves past
// its LF.
std::string_view NaechsterSatz(const char*& p, const char* ende) {
  const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(ende - p)));
  const char* satzende = lf ? lf : ende;
  std::string_view satz(p, static_cast<std::size_t>(satzende - p));
  p = lf ? lf + 1 : ende;
  if (const void* cr = std::memchr(satz.data(), '\r', satz.size()))
    satz = satz.substr(0, static_cast<std::size_t>(static_cast<const char*>(cr) - satz.data()));
  return satz;
}

// The LF bytes among n, eight at a time: a byte is LF where its XOR with LF
// is zero, which the high bits below mark exactly; one multiplication adds
// the marks up (a portable build has no popcount instruction).
std::int64_t ZaehleLf(const char* p, std::size_t n) {
  constexpr std::uint64_t kLf = 0x0A0A0A0A0A0A0A0Au, kUnten = 0x7F7F7F7F7F7F7F7Fu,
                          kEinsen = 0x0101010101010101u;
  std::int64_t anzahl = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t wort;
    std::memcpy(&wort, p + i, 8);
    const std::uint64_t x = wort ^ kLf;
    const std::uint64_t marken = ~(((x & kUnten) + kUnten) | x | kUnten) >> 7;
    anzahl += static_cast<std::int64_t>((marken * kEinsen) >> 56);
  }
  for (; i < n; ++i) anzahl += p[i] == '\n';
  return anzahl;
}

// Cuts what follows in an input file into blocks of whole records, as many
// as the grid has, counting them in the file's record number.
class Blockquelle {
 public:
  Blockquelle(Eingabedatei& datei, std::int64_t gesucht) : datei_(datei), gesucht_(gesucht) {
    const std::string_view puffer = datei.nimmPuffer();
    uebertrag_.reserve(std::max(gBlockgroesse, puffer.size()));
    std::memcpy(uebertrag_.data(), puffer.data(), puffer.size());
    uebertragLaenge_ = puffer.size();
  }

  // Fills block with the next grid records; false when none is left: the
  // grid is complete, or the file ended or failed first.
  bool fuelle(Block& block) {
    if (genommen_ == gesucht_) return false;
    std::size_t n = uebertragLaenge_;
    block.ein.reserve(std::max(gBlockgroesse, 2 * n));
    std::memcpy(block.ein.data(), uebertrag_.data(), n);
    // Read until the block holds a record end, or the file ends.
    const char* lf = nullptr;
    bool dateiende = false;
    for (;;) {
      if (!datei_.fehlerhaft() && n < block.ein.size()) {
        const std::size_t gelesen = datei_.liesRoh(block.ein.data() + n, block.ein.size() - n);
        if (gelesen == 0) dateiende = true;
        n += gelesen;
      } else {
        dateiende = true;
      }
      lf = LetztesLf(block.ein.data(), n);
      if (lf || dateiende) break;
      block.ein.reserve(2 * block.ein.size(), n);
    }
    // Whole records only; bytes after the last LF belong to the next block,
    // or at the end of the file form its last record.
    std::size_t ganz = lf ? static_cast<std::size_t>(lf - block.ein.data()) + 1 : 0;
    if (dateiende && !datei_.fehlerhaft()) ganz = n;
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
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(ende - p))) + 1;
        ++saetze;
      }
    }
    block.laenge = static_cast<std::size_t>(p - block.ein.data());
    nachDemGitter_ = datei_.position() - static_cast<std::int64_t>(uebertragLaenge_ + ganz - block.laenge);
    block.k0 = genommen_;
    block.saetze = saetze;
    block.fehler = -1;
    block.fertig = false;
    genommen_ += saetze;
    datei_.zaehleSaetze(saetze);
    return saetze > 0;
  }

  std::int64_t genommen() const { return genommen_; }
  // The file offset right after the last record handed out.
  std::int64_t nachDemGitter() const { return nachDemGitter_; }

 private:
  static const char* LetztesLf(const char* p, std::size_t n) {
    for (std::size_t i = n; i > 0; --i)
      if (p[i - 1] == '\n') return p + i - 1;
    return nullptr;
  }

  Eingabedatei& datei_;
  const std::int64_t gesucht_;
  std::int64_t genommen_ = 0;
  std::int64_t nachDemGitter_ = 0;
  Bytes uebertrag_;
  std::size_t uebertragLaenge_ = 0;
};

// Blocks read by the calling thread, worked on by all threads in any
// order, and finished by the calling thread in file order.
class Fliessband {
 public:
  using Arbeit = std::function<void(Block&)>;

  Fliessband(unsigned threads, Arbeit arbeit) : arbeit_(std::move(arbeit)), bloecke_(2 * threads + 2) {
    // Workers never take the signals of an interruption: its handler must
    // not run while the calling thread registers a temporary file.
    Unterbrechungssperre sperre;
    for (unsigned t = 1; t < threads; ++t) arbeiter_.emplace_back([this] { Arbeite(); });
  }
  ~Fliessband() {
    {
      std::lock_guard lock(mutex_);
      halt_ = true;
    }
    arbeitDa_.notify_all();
    for (std::thread& t : arbeiter_) t.join();
  }
  Fliessband(const Fliessband&) = delete;
  Fliessband& operator=(const Fliessband&) = delete;

  // Runs every block the source fills through the work and then abschluss,
  // in file order, on the calling thread. abschluss may end the run.
  void laufe(const std::function<bool(Block&)>& fuelle, const std::function<void(Block&)>& abschluss) {
    std::size_t aeltester = 0, unterwegs = 0;
    bool quelleLeer = false;
    for (;;) {
      if (unterwegs > 0 && IstFertig(bloecke_[aeltester])) {
        abschluss(bloecke_[aeltester]);
        aeltester = (aeltester + 1) % bloecke_.size();
        --unterwegs;
        continue;
      }
      if (!quelleLeer && unterwegs < bloecke_.size()) {
        Block& block = bloecke_[(aeltester + unterwegs) % bloecke_.size()];
        if (fuelle(block)) {
          {
            std::lock_guard lock(mutex_);
            warteschlange_.push_back(&block);
          }
          arbeitDa_.notify_one();
          ++unterwegs;
        } else {
          quelleLeer = true;
        }
        continue;
      }
      if (unterwegs == 0) return;
      Block& block = bloecke_[aeltester];
      WarteAuf(block);
      abschluss(block);
      aeltester = (aeltester + 1) % bloecke_.size();
      --unterwegs;
    }
  }

 private:
  void Arbeite() {
    std::unique_lock lock(mutex_);
    for (;;) {
      arbeitDa_.wait(lock, [this] { return halt_ || !warteschlange_.empty(); });
      if (halt_) return;
      Erledige(lock);
    }
  }

  // Takes the next block from the queue and works on it without the lock.
  void Erledige(std::unique_lock<std::mutex>& lock) {
    Block* block = warteschlange_.front();
    warteschlange_.pop_front();
    lock.unlock();
    arbeit_(*block);
    lock.lock();
    block->fertig = true;
    fertig_.notify_all();
  }

  bool IstFertig(const Block& block) {
    std::lock_guard lock(mutex_);
    return block.fertig;
  }

  // The calling thread helps with the queue while it waits.
  void WarteAuf(Block& block) {
    std::unique_lock lock(mutex_);
    while (!block.fertig) {
      if (!warteschlange_.empty()) Erledige(lock);
      else fertig_.wait(lock);
    }
  }

  Arbeit arbeit_;
  std::vector<Block> bloecke_;
  std::vector<std::thread> arbeiter_;
  std::mutex mutex_;
  std::condition_variable arbeitDa_, fertig_;
  std::deque<Block*> warteschlange_;
  bool halt_ = false;
};

}  // namespace

unsigned VerfuegbareKerne() {
#ifdef _WIN32
  DWORD_PTR prozess = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &prozess, &system) && prozess != 0)
    return static_cast<unsigned>(std::bitset<64>(prozess).count());
#else
  cpu_set_t kerne;
  if (sched_getaffinity(0, sizeof kerne, &kerne) == 0) return static_cast<unsigned>(CPU_COUNT(&kerne));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

void SetzeBlockgroesse(std::size_t bytes) { gBlockgroesse = std::max<std::size_t>(bytes, 1); }

unsigned Threadzahl(unsigned gewuenscht, std::int64_t saetze) {
  if (gewuenscht > 0) return gewuenscht;
  return saetze < (std::int64_t{1} << 16) ? 1 : VerfuegbareKerne();
}

bool LeseGitterBlockweise(Eingabedatei& datei, Gitterfelder& felder, Ursprung& ursprung,
                          unsigned threads) {
  const std::int64_t breite = std::int64_t{felder.Nx} + 4;
  const std::int64_t anzahl = breite * (std::int64_t{felder.Ny} + 4);
  float* ydx = felder.YDX.data();
  float* ydy = felder.YDY.data();
  float* h = felder.H.data();

  // The origin comes from the first record, which must be in the fixed form.
  std::string_view erster;
  Leseergebnis ergebnis;
  Gitterwerte w;
  if (!NimmSatz(datei, erster, ergebnis) || !LeseFesteForm(erster, w)) return false;
  ursprung = {w.ix, w.iy};
  ydx[0] = w.ydx;
  ydy[0] = w.ydy;
  h[0] = w.h;

  // Every record in the fixed form; any other through the free-format
  // reader on its own, as a file of one record, and the checks.
  const auto liesBlock = [&](Block& block) {
    Eingabedatei speicher;
    Gitterliste liste;
    Gitterwerte& v = liste.werte;
    const Ziel ziele[] = {Ziel::ganz(v.ix), Ziel::ganz(v.iy), Ziel::real(v.ydx), Ziel::real(v.ydy),
                          Ziel::real(v.h)};
    const char* p = block.ein.data();
    const char* ende = p + block.laenge;
    for (std::int64_t r = 0; r < block.saetze; ++r) {
      const std::int64_t k = 1 + block.k0 + r;
      const std::int64_t x = ursprung.x0 + k % breite, y = ursprung.y0 + k / breite;
      const std::string_view satz = NaechsterSatz(p, ende);
      if (!LeseFesteForm(satz, v) || v.ix != x || v.iy != y) {
        speicher.oeffneText(satz);
        if (LeseListe(speicher, ziele, &liste.spur).ausgang != Leseergebnis::Normal ||
            !PruefeGittersatz(liste, satz, x, y).ok) {
          block.fehler = r;
          return;
        }
      }
      ydx[k] = v.ydx;
      ydy[k] = v.ydy;
      h[k] = v.h;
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
  {
    Fliessband band(threads, lies);
    band.laufe([&](Block& block) { return quelle.fuelle(block); }, [](Block&) {});
  }
  if (aufgegeben.load() || quelle.genommen() < anzahl - 1) return false;
  return datei.springe(quelle.nachDemGitter(), datei.satznummer());
}

void SchreibeGitterBlockweise(Eingabedatei& eingabe, Ausgabedatei& ausgabe,
                              const Gitterfelder& felder, unsigned threads) {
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
    for (std::int64_t r = 0; r < block.saetze; ++r) {
      const std::int64_t k = block.k0 + r;
      const std::string_view satz = NaechsterSatz(p, ende);
      const std::size_t laenge =
          ErsetzeZeilenanfang(ziel, satz, static_cast<std::int32_t>(k % breite),
                              static_cast<std::int32_t>(k / breite), ydx[k], ydy[k], h[k]);
      if (HatSterne(ziel)) {
        block.fehler = r;
        break;
      }
      ziel[laenge] = '\r';
      ziel[laenge + 1] = '\n';
      ziel += laenge + 2;
    }
    block.ausLaenge = static_cast<std::size_t>(ziel - block.aus.data());
  };

  const auto abschluss = [&](Block& block) {
    ausgabe.schreibeSaetze({block.aus.data(), block.ausLaenge});
    if (block.fehler < 0) return;
    // The record is rendered again for the diagnostic.
    const char* p = block.ein.data();
    for (std::int64_t r = 0; r < block.fehler; ++r) NaechsterSatz(p, block.ein.data() + block.laenge);
    const std::string_view satz = NaechsterSatz(p, block.ein.data() + block.laenge);
    const std::int64_t k = block.k0 + block.fehler;
    std::string zeile(std::max(satz.size(), nZeilenanfang), ' ');
    const auto ix = static_cast<std::int32_t>(k % breite), iy = static_cast<std::int32_t>(k / breite);
    zeile.resize(ErsetzeZeilenanfang(zeile.data(), satz, ix, iy, ydx[k], ydy[k], h[k]));
    MeldeSterne(zeile, ausgabe.name(), vorher + k + 1, ix, iy);
  };

  Blockquelle quelle(eingabe, anzahl);
  {
    Fliessband band(threads, schreibe);
    band.laufe(
        [&](Block& block) {
          if (!quelle.fuelle(block)) return false;
          // At most the prefix more than each record, and its CR LF.
          block.aus.reserve(block.laenge + static_cast<std::size_t>(block.saetze) * (nZeilenanfang + 2));
          return true;
        },
        abschluss);
  }
  if (quelle.genommen() < anzahl) {
    Leseergebnis ergebnis;
    ergebnis.ausgang = eingabe.fehlerhaft() ? Leseergebnis::Fehler : Leseergebnis::Dateiende;
    ergebnis.art = eingabe.fehlerhaft() ? Fehlerart::Dateioperation : Fehlerart::Dateiende;
    ergebnis.fehlernummer = eingabe.fehlernummer();
    MeldeLesefehler(eingabe, ergebnis, "SchreibeTopDatei, rewriting the grid records");
  }
}
