#include "topo/blockweise.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "recordio/laufende.h"
#include "recordio/leseergebnis.h"
#include "recordio/leseliste.h"
#include "recordio/unterbrechung.h"
#include "smoothing/grossspeicher.h"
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

// Blocks in flight at most, whatever the number of threads: with the
// records read and twice that for the records written, 12 MiB of the 32 MiB
// a run may take beside its fields. More threads than blocks would idle.
constexpr std::size_t kHoechstensBloecke = 16;

// Threads a pipeline can start, and the largest buffer it can have, as the
// system may refuse more; tests lower them.
unsigned gThreadgrenze = ~0u;
std::size_t gPuffergrenze = ~std::size_t{0};

// n, a size of buffer that may be had; throws std::bad_alloc when not.
std::size_t Erlaubt(std::size_t n) {
  if (n > gPuffergrenze) throw std::bad_alloc();
  return n;
}

// Bytes whose contents start undefined and survive growing; they may start
// in storage lent to them, and take their own once they outgrow it.
class Bytes {
 public:
  void leihe(char* speicher, std::size_t n) {
    daten_ = speicher;
    size_ = n;
  }
  char* data() { return daten_; }
  std::size_t size() const { return size_; }
  void reserve(std::size_t n, std::size_t behalten = 0) {
    if (n <= size_) return;
    Erlaubt(n);
    auto neu = std::make_unique_for_overwrite<char[]>(n);
    if (behalten) std::memcpy(neu.get(), daten_, behalten);
    eigen_ = std::move(neu);
    daten_ = eigen_.get();
    size_ = n;
  }

 private:
  std::unique_ptr<char[]> eigen_;
  char* daten_ = nullptr;
  std::size_t size_ = 0;
};

struct Block {
  Bytes ein;                 // whole records
  std::size_t laenge = 0;
  std::int64_t k0 = 0;       // grid index of its first record
  std::int64_t saetze = 0;   // grid records in it
  std::int64_t dateiende = 0;  // file offset right after them
  Bytes aus;                 // the writer's rewritten records
  std::size_t ausLaenge = 0;
  std::int64_t fehler = -1;  // index of the first record that is not plainly right
  bool fertig = false;
};

// The LF bytes among n. Counted in byte-wide sums of at most 255 bytes,
// the inner loop is one the compiler turns into vector code.
std::int64_t ZaehleLf(const char* p, std::size_t n) {
  std::int64_t anzahl = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t ende = std::min(n, i + 255);
    unsigned char teil = 0;
    for (; i < ende; ++i) teil = static_cast<unsigned char>(teil + (p[i] == '\n'));
    anzahl += teil;
  }
  return anzahl;
}

// Cuts what follows in an input file into blocks of whole records, as many
// as the grid has. It reads through a handle of its own, on a thread of its
// own: the run may end, and close the file's first handle, at any time.
class Blockquelle {
 public:
  Blockquelle(Eingabedatei& datei, std::int64_t gesucht) : gesucht_(gesucht) {
    const std::int64_t anfang = datei.position();
    const std::string_view puffer = datei.nimmPuffer();
    uebertrag_.reserve(std::max(gBlockgroesse, puffer.size()));
    std::memcpy(uebertrag_.data(), puffer.data(), puffer.size());
    uebertragLaenge_ = puffer.size();
    gelesen_ = anfang + static_cast<std::int64_t>(puffer.size());
    nachDemGitter_ = anfang;
    zugang_ = datei.zweiterZugang();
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
    block.ein.reserve(std::max(gBlockgroesse, 2 * n));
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
    nachDemGitter_ = gelesen_ - static_cast<std::int64_t>(n - block.laenge);
    block.dateiende = nachDemGitter_;
    block.k0 = genommen_;
    block.saetze = saetze;
    block.fehler = -1;
    genommen_ += saetze;
    return saetze > 0;
  }

  // Grid records handed out; the file offset right after the last of them;
  // the errno of a failed read, 0 if none.
  std::int64_t genommen() const { return genommen_; }
  std::int64_t nachDemGitter() const { return nachDemGitter_; }
  int fehlernummer() const { return fehlernummer_; }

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
  std::int64_t nachDemGitter_ = 0;
  int fehlernummer_ = 0;
  Bytes uebertrag_;
  std::size_t uebertragLaenge_ = 0;
};

// Blocks filled by a thread of their own, worked on by the others in any
// order, and finished by the calling thread in file order, which helps with
// the work while it waits: reading, working and writing overlap.
class Fliessband {
 public:
  using Quelle = std::function<bool(Block&)>;  // fills a block; false: none left
  using Arbeit = std::function<void(Block&)>;

  // Throws std::bad_alloc when the blocks' buffers cannot be had, and
  // std::system_error when not even the reading thread can be started; a
  // worker that cannot be started only means fewer workers, down to none
  // but the calling thread.
  Fliessband(unsigned threads, Quelle quelle, Arbeit arbeit)
      : quelle_(std::move(quelle)), arbeit_(std::move(arbeit)),
        bloecke_(std::min<std::size_t>(4 * std::size_t{threads} + 4, kHoechstensBloecke)),
        speicher_(Erlaubt(bloecke_.size() * 3 * gBlockgroesse)) {
    // The blocks' buffers in one piece, room for the records read and twice
    // that for the records written.
    for (std::size_t b = 0; b < bloecke_.size(); ++b) {
      char* anfang = speicher_.data() + b * 3 * gBlockgroesse;
      bloecke_[b].ein.leihe(anfang, gBlockgroesse);
      bloecke_[b].aus.leihe(anfang + gBlockgroesse, 2 * gBlockgroesse);
    }
    // No thread but the calling one takes the signals of an interruption:
    // its handler must not run while that thread registers a temporary file.
    Unterbrechungssperre sperre;
    leser_ = Starte([this] { Lies(); });
    try {
      const std::size_t arbeiter = std::min<std::size_t>(threads, bloecke_.size()) - 1;
      arbeiter_.reserve(arbeiter);  // so that no push_back throws with a thread in hand
      while (arbeiter_.size() < arbeiter) arbeiter_.push_back(Starte([this] { Arbeite(); }));
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
  ~Fliessband() {
    {
      std::lock_guard lock(mutex_);
      halt_ = true;
    }
    arbeitDa_.notify_all();
    platzFrei_.notify_all();
    leser_.join();
    for (std::thread& t : arbeiter_) t.join();
  }
  Fliessband(const Fliessband&) = delete;
  Fliessband& operator=(const Fliessband&) = delete;

  // Finishes every block in file order with abschluss, which may end the
  // run; false when the source gave up for lack of memory.
  bool laufe(const std::function<void(Block&)>& abschluss) {
    for (std::size_t n = 0;; ++n) {
      Block& block = bloecke_[n % bloecke_.size()];
      {
        std::unique_lock lock(mutex_);
        for (;;) {
          if (n < gefuellt_ && block.fertig) break;
          if (n == gefuellt_ && quelleLeer_) return !ausfall_;
          if (!warteschlange_.empty()) Erledige(lock);
          else fertig_.wait(lock);
        }
      }
      abschluss(block);
      {
        std::lock_guard lock(mutex_);
        block.fertig = false;
        abgeschlossen_ = n + 1;
      }
      platzFrei_.notify_one();
    }
  }

 private:
  std::thread Starte(std::function<void()> lauf) {
    if (gestartet_ == gThreadgrenze)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    std::thread thread(std::move(lauf));
    ++gestartet_;
    return thread;
  }

  void Lies() {
    for (std::size_t n = 0;; ++n) {
      {
        std::unique_lock lock(mutex_);
        platzFrei_.wait(lock, [&] { return halt_ || n - abgeschlossen_ < bloecke_.size(); });
        if (halt_) return;
      }
      Block& block = bloecke_[n % bloecke_.size()];
      bool gefuellt = false, ausfall = false;
      try {
        gefuellt = quelle_(block);
      } catch (const std::bad_alloc&) {
        ausfall = true;
      }
      {
        std::lock_guard lock(mutex_);
        if (gefuellt) {
          warteschlange_.push_back(&block);
          ++gefuellt_;
        } else {
          quelleLeer_ = true;
          ausfall_ = ausfall;
        }
      }
      arbeitDa_.notify_one();
      fertig_.notify_all();
      if (!gefuellt) return;
    }
  }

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

  Quelle quelle_;
  Arbeit arbeit_;
  std::vector<Block> bloecke_;
  Grossspeicher speicher_;
  unsigned gestartet_ = 0;
  std::thread leser_;
  std::vector<std::thread> arbeiter_;
  std::mutex mutex_;
  std::condition_variable arbeitDa_, fertig_, platzFrei_;
  std::deque<Block*> warteschlange_;
  std::size_t gefuellt_ = 0, abgeschlossen_ = 0;  // blocks filled, and finished
  bool quelleLeer_ = false, ausfall_ = false, halt_ = false;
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

void SetzeThreadgrenze(unsigned threads) { gThreadgrenze = threads; }

void SetzePuffergrenze(std::size_t bytes) { gPuffergrenze = bytes; }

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

  // The first record sets the origin.
  std::string_view erster;
  Leseergebnis ergebnis;
  Einzelleser leser;
  if (!NimmSatz(datei, erster, ergebnis) || !leser.lies(erster, 0, 0, true)) return false;
  ursprung = {leser.werte().ix, leser.werte().iy};
  ydx[0] = leser.werte().ydx;
  ydy[0] = leser.werte().ydy;
  h[0] = leser.werte().h;

  const auto liesBlock = [&](Block& block) {
    Einzelleser leser;
    const char* p = block.ein.data();
    const char* ende = p + block.laenge;
    std::int64_t i = (1 + block.k0) % breite, j = (1 + block.k0) / breite;
    for (std::int64_t r = 0; r < block.saetze; ++r, ++i) {
      if (i == breite) {
        i = 0;
        ++j;
      }
      if (!leser.lies(NimmSatzAus(p, ende), ursprung.x0 + i, ursprung.y0 + j)) {
        block.fehler = r;
        return;
      }
      const std::int64_t k = 1 + block.k0 + r;
      ydx[k] = leser.werte().ydx;
      ydy[k] = leser.werte().ydy;
      h[k] = leser.werte().h;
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
  bool vollstaendig;
  {
    Fliessband band(threads, [&](Block& block) { return quelle.fuelle(block); }, lies);
    vollstaendig = band.laufe([](Block&) {});
  }
  if (!vollstaendig || aufgegeben.load() || quelle.genommen() < anzahl - 1) return false;
  datei.zaehleSaetze(quelle.genommen());
  return datei.springe(quelle.nachDemGitter(), datei.satznummer());
}

std::int64_t SchreibeGitterBlockweise(Eingabedatei& eingabe, Ausgabedatei& ausgabe,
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
    Zeilenanfang zeilenanfang;
    std::int64_t i = block.k0 % breite, j = block.k0 / breite;
    for (std::int64_t r = 0; r < block.saetze; ++r) {
      const std::int64_t k = block.k0 + r;
      const std::string_view satz = NimmSatzAus(p, ende);
      const std::size_t laenge = zeilenanfang.ersetze(ziel, satz, static_cast<std::int32_t>(i),
                                                      static_cast<std::int32_t>(j), ydx[k], ydy[k], h[k]);
      if (++i == breite) {
        i = 0;
        ++j;
      }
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

  // The blocks written so far, and where the input goes on after them.
  std::int64_t geschrieben = 0, weiter = eingabe.position();
  const auto abschluss = [&](Block& block) {
    ausgabe.schreibeSaetze({block.aus.data(), block.ausLaenge});
    if (block.fehler < 0) {
      geschrieben = block.k0 + block.saetze;
      weiter = block.dateiende;
      return;
    }
    // The record is rendered again for the diagnostic.
    const char* p = block.ein.data();
    for (std::int64_t r = 0; r < block.fehler; ++r) NimmSatzAus(p, block.ein.data() + block.laenge);
    const std::string_view satz = NimmSatzAus(p, block.ein.data() + block.laenge);
    const std::int64_t k = block.k0 + block.fehler;
    std::string zeile(std::max(satz.size(), nZeilenanfang), ' ');
    const auto ix = static_cast<std::int32_t>(k % breite), iy = static_cast<std::int32_t>(k / breite);
    zeile.resize(Zeilenanfang().ersetze(zeile.data(), satz, ix, iy, ydx[k], ydy[k], h[k]));
    MeldeSterne(zeile, eingabe.name(), vorher + k + 1, ix, iy);
  };

  // Without memory for the blocks or a thread to read them, the sequential
  // writer does it all; what stops the source on the way (no memory for a
  // long record, an early end of the input) it takes over from the last
  // block written, and meets again itself.
  std::unique_ptr<Blockquelle> quelle;
  std::unique_ptr<Fliessband> band;
  const auto fuelle = [&](Block& block) {
    if (!quelle->fuelle(block)) return false;
    // At most the prefix more than each record, and its CR LF.
    block.aus.reserve(block.laenge + static_cast<std::size_t>(block.saetze) * (nZeilenanfang + 2));
    return true;
  };
  try {
    quelle = std::make_unique<Blockquelle>(eingabe, anzahl);
    band = std::make_unique<Fliessband>(threads, fuelle, schreibe);
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
  }
  if (band) band->laufe(abschluss);
  band.reset();
  if (geschrieben < anzahl && !eingabe.springe(weiter, vorher + geschrieben))
    MeldeDateifehler(eingabe.name(), "seek", errno, "SchreibeTopDatei, rewriting the grid records");
  return geschrieben;
}
