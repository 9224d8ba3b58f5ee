#include "topo/fliessband.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "system/grossspeicher.h"
#include "system/rechner.h"
#include "system/unterbrechung.h"

namespace {

// A thread for fewer blocks than this costs more to start than it saves.
constexpr std::size_t kBloeckeJeThread = 4;

// Times a thread whose blocks both wait for their turn gives way to others
// before it sleeps: some tens of microseconds.
constexpr int kVersucheVorDemSchlaf = 32;

}  // namespace

void Blockpuffer::reserve(std::size_t n, std::size_t behalten) {
  if (n <= size_) return;
  std::unique_ptr<char[], Freigabe> neu(static_cast<char*>(HolePuffer(n)));
  if (!neu) throw std::bad_alloc();
  if (behalten) std::memcpy(neu.get(), daten_.get(), behalten);
  daten_ = std::move(neu);
  size_ = n;
}

Fliessband::Fliessband(unsigned threads, std::size_t bloecke)
    : threads_(std::clamp<std::size_t>(std::min<std::size_t>(threads, bloecke / kBloeckeJeThread), 1,
                                       kHoechstensThreads)),
      zuege_(std::make_unique<Zug[]>(zuege())) {
  helfer_.reserve(threads_ - 1);  // so that no push_back throws with a thread in hand
  // Each state first holds the block before its first, finished (the
  // numbers wrap below 0 and back); block 0 may be finished at once.
  for (std::size_t z = 1; z < zuege(); ++z) zuege_[z].zustand.store(Zustand(z - zuege(), kErledigt));
  zuege_[0].zustand.store(Zustand(0, kDran));
}

Fliessband::~Fliessband() {
  Halte(nullptr);
  std::lock_guard lock(helferMutex_);
  keineNeuen_ = true;
  for (std::thread& t : helfer_) t.join();
}

bool Fliessband::laufe(const Vorbereitung& vorbereitung, const Arbeit& arbeit, const Abschluss& abschluss) {
  vorbereitung_ = &vorbereitung;
  arbeit_ = &arbeit;
  abschluss_ = &abschluss;
  // The calling thread's places first: without one there is no pipeline.
  const std::size_t eigene = Bereite(0);
  if (eigene == 0) return false;
  // Two from the start; the others as they are needed.
  StarteNoch(0);
  Trage(0, eigene);
  {
    std::lock_guard lock(helferMutex_);
    keineNeuen_ = true;
  }
  for (std::thread& t : helfer_) t.join();
  helfer_.clear();
  if (fehler_) std::rethrow_exception(fehler_);
  return true;
}

void Fliessband::StarteNoch(std::size_t nummer) {
  std::lock_guard lock(helferMutex_);
  if (keineNeuen_ || helfer_.size() + 1 >= threads_ || halt_.load(std::memory_order_acquire)) return;
  // Once the threads running have each had a block since the last one
  // started: the work of the first blocks is always behind.
  if (nummer < naechsterStart_) return;
  naechsterStart_ = nummer + helfer_.size() + 2;
  // No thread but the calling one takes the signals of an interruption: its
  // handler must not run while that thread registers a temporary file.
  Unterbrechungssperre sperre;
  try {
    helfer_.push_back(Starte(helfer_.size() + 1));
  } catch (const std::system_error&) {
    keineNeuen_ = true;  // the system grants no more
  } catch (const std::bad_alloc&) {
    keineNeuen_ = true;
  }
}

std::thread Fliessband::Starte(std::size_t thread) {
  return StarteThread([this, thread] {
    // Without a place, one thread fewer: it has taken no block yet.
    if (const std::size_t plaetze = Bereite(thread)) Trage(thread, plaetze);
  });
}

// A thread's room taken on the thread itself, so that its pages are first
// touched where they are used: as many places as can be had.
std::size_t Fliessband::Bereite(std::size_t thread) {
  std::size_t plaetze = 0;
  try {
    for (; plaetze < kPlaetzeJeThread; ++plaetze) (*vorbereitung_)(kPlaetzeJeThread * thread + plaetze);
  } catch (const std::bad_alloc&) {
  }
  return plaetze;
}

// One thread's part: the next block taken into a free place, worked on, and
// finished by whoever's turn it is; until a block is not needed or
// something failed. At most plaetze() blocks are taken and not finished,
// and they follow each other, so the state of each is its own.
void Fliessband::Trage(std::size_t thread, std::size_t plaetze) {
  constexpr std::size_t kFrei = ~std::size_t{0};
  std::size_t wartet[kPlaetzeJeThread];  // the block in each place waiting for its turn
  std::fill_n(wartet, kPlaetzeJeThread, kFrei);
  while (!halt_.load(std::memory_order_acquire)) {
    // A free place, or the one whose block came first, once it is finished.
    std::size_t frei = 0;
    for (std::size_t p = 0; p < plaetze; ++p) {
      if (wartet[p] != kFrei && Erledigt(wartet[p])) wartet[p] = kFrei;
      if (wartet[p] == kFrei || (wartet[frei] != kFrei && wartet[p] < wartet[frei])) frei = p;
    }
    if (wartet[frei] != kFrei) {
      // A while in turn with others first: the finishing often comes soon,
      // and waking a thread would cost the thread that finishes.
      const auto fertig = [&] { return Erledigt(wartet[frei]) || halt_.load(std::memory_order_acquire); };
      for (int versuch = 0; versuch < kVersucheVorDemSchlaf && !fertig(); ++versuch) std::this_thread::yield();
      Zug& zug = ZugFuer(wartet[frei]);
      std::unique_lock lock(zug.mutex);
      zug.wecker.wait(lock, fertig);
      continue;
    }
    const std::size_t platz = kPlaetzeJeThread * thread + frei;
    const std::size_t nummer = naechster_.fetch_add(1, std::memory_order_relaxed);
    Zug& zug = ZugFuer(nummer);
    std::uint64_t vorher = Zustand(nummer - zuege(), kErledigt);
    // In work, unless its turn has come already; either way its state is
    // this block's from here on.
    zug.zustand.compare_exchange_strong(vorher, Zustand(nummer, kInArbeit), std::memory_order_acq_rel);
    zug.platz = platz;
    zug.fehler = nullptr;
    try {
      zug.da = (*arbeit_)(platz, nummer);
    } catch (...) {
      // Told in its turn: the blocks before it are still needed.
      zug.fehler = std::current_exception();
    }
    std::uint64_t inArbeit = Zustand(nummer, kInArbeit);
    if (zug.zustand.compare_exchange_strong(inArbeit, Zustand(nummer, kFertig), std::memory_order_acq_rel))
      wartet[frei] = nummer;  // the thread whose turn it is finishes it
    else if (!SchliesseAb(nummer))
      return;
  }
}

bool Fliessband::SchliesseAb(std::size_t nummer) {
  for (;;) {
    Zug& zug = ZugFuer(nummer);
    bool weiter = false;
    try {
      if (zug.fehler) std::rethrow_exception(zug.fehler);
      weiter = zug.da && !halt_.load(std::memory_order_acquire) && (*abschluss_)(zug.platz);
    } catch (...) {
      Halte(std::current_exception());
      return false;
    }
    if (!weiter) {
      Halte(nullptr);
      return false;
    }
    {
      // Under the lock, so that its thread between its test and its wait
      // cannot miss it.
      std::lock_guard lock(zug.mutex);
      zug.zustand.store(Zustand(nummer, kErledigt), std::memory_order_release);
    }
    zug.wecker.notify_one();
    // The turn passes to the next block: finished here if its work is done,
    // else by its thread when it is.
    ++nummer;
    Zug& naechster = ZugFuer(nummer);
    std::uint64_t zustand = naechster.zustand.load(std::memory_order_acquire);
    for (;;) {
      if (zustand == Zustand(nummer, kFertig)) break;
      if (naechster.zustand.compare_exchange_weak(zustand, Zustand(nummer, kDran), std::memory_order_acq_rel)) {
        // Its work is not done: the finishing waits for the work, and one
        // thread more would help.
        StarteNoch(nummer);
        return true;
      }
    }
  }
}

void Fliessband::Halte(std::exception_ptr fehler) {
  if (fehler) {
    std::lock_guard lock(fehlerMutex_);
    if (!fehler_) fehler_ = std::move(fehler);
  }
  if (halt_.exchange(true, std::memory_order_acq_rel)) return;
  for (std::size_t z = 0; z < zuege(); ++z) {
    {
      std::lock_guard lock(zuege_[z].mutex);
    }
    zuege_[z].wecker.notify_all();
  }
}
