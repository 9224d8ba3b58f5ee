#include "topo/fliessband.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "system/unterbrechung.h"
#include "topo/blockweise_test_helper.h"

namespace {

// Large enough that a block costs little to hand over, small enough that a
// few of them in flight per thread stay well within the memory budget.
std::size_t gBlockgroesse = std::size_t{1} << 18;

// Blocks in flight at most, whatever the number of threads: with the
// records read and twice that for the records written, 12 MiB of the 32 MiB
// a run may take beside its fields.
constexpr std::size_t kHoechstensBloecke = 16;

// Threads a pipeline can start, and the largest buffer it can have, as the
// system may refuse more.
unsigned gThreadgrenze = ~0u;
std::size_t gPuffergrenze = ~std::size_t{0};

// n, a size of buffer that may be had; throws std::bad_alloc when not.
std::size_t Erlaubt(std::size_t n) {
  if (n > gPuffergrenze) throw std::bad_alloc();
  return n;
}

}  // namespace

void SetzeBlockgroesse(std::size_t bytes) { gBlockgroesse = std::max<std::size_t>(bytes, 1); }
void SetzeThreadgrenze(unsigned threads) { gThreadgrenze = threads; }
void SetzePuffergrenze(std::size_t bytes) { gPuffergrenze = bytes; }

std::size_t Blockgroesse() { return gBlockgroesse; }

void Blockpuffer::reserve(std::size_t n, std::size_t behalten) {
  if (n <= size_) return;
  auto neu = std::make_unique_for_overwrite<char[]>(Erlaubt(n));
  if (behalten) std::memcpy(neu.get(), daten_, behalten);
  eigen_ = std::move(neu);
  daten_ = eigen_.get();
  size_ = n;
}

Fliessband::Fliessband(unsigned threads, Quelle quelle, Arbeit arbeit)
    : quelle_(std::move(quelle)), arbeit_(std::move(arbeit)),
      bloecke_(std::min<std::size_t>(4 * std::size_t{threads} + 4, kHoechstensBloecke)),
      speicher_(Erlaubt(bloecke_.size() * 3 * Blockgroesse())) {
  // The blocks' buffers in one piece, room for the records read and twice
  // that for the records written.
  for (std::size_t b = 0; b < bloecke_.size(); ++b) {
    char* anfang = speicher_.data() + b * 3 * Blockgroesse();
    bloecke_[b].ein.leihe(anfang, Blockgroesse());
    bloecke_[b].aus.leihe(anfang + Blockgroesse(), 2 * Blockgroesse());
  }
  // No thread but the calling one takes the signals of an interruption:
  // its handler must not run while that thread registers a temporary file.
  Unterbrechungssperre sperre;
  leser_ = Starte([this] { Lies(); });
  try {
    const std::size_t alle = std::min<std::size_t>(threads, bloecke_.size());
    const std::size_t arbeiter = alle > 2 ? alle - 2 : 0;
    arbeiter_.reserve(arbeiter);  // so that no push_back throws with a thread in hand
    while (arbeiter_.size() < arbeiter) arbeiter_.push_back(Starte([this] { Arbeite(); }));
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

Fliessband::~Fliessband() {
  {
    std::lock_guard lock(mutex_);
    halt_ = true;
  }
  arbeitDa_.notify_all();
  platzFrei_.notify_all();
  leser_.join();
  for (std::thread& t : arbeiter_) t.join();
}

bool Fliessband::laufe(const std::function<void(Block&)>& abschluss) {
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

std::thread Fliessband::Starte(std::function<void()> lauf) {
  if (gestartet_ == gThreadgrenze)
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  std::thread thread(std::move(lauf));
  ++gestartet_;
  return thread;
}

void Fliessband::Lies() {
  for (std::size_t n = 0;; ++n) {
    {
      // With every block taken, the blocks in the queue are worked on here
      // rather than waited for: a thread that only read would idle.
      std::unique_lock lock(mutex_);
      while (!halt_ && n - abgeschlossen_ >= bloecke_.size()) {
        if (!warteschlange_.empty()) Erledige(lock);
        else platzFrei_.wait(lock);
      }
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

void Fliessband::Arbeite() {
  std::unique_lock lock(mutex_);
  for (;;) {
    arbeitDa_.wait(lock, [this] { return halt_ || !warteschlange_.empty(); });
    if (halt_) return;
    Erledige(lock);
  }
}

// Takes the next block from the queue and works on it without the lock.
void Fliessband::Erledige(std::unique_lock<std::mutex>& lock) {
  Block* block = warteschlange_.front();
  warteschlange_.pop_front();
  lock.unlock();
  arbeit_(*block);
  lock.lock();
  block->fertig = true;
  fertig_.notify_all();
}
