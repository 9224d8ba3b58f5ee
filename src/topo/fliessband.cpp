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

// Blocks in flight at most, shared out among the threads, whatever the
// number of threads asked for: with the records read and twice that for the
// records written, 12 MiB of the 32 MiB a run may take beside its fields.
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
      threads_(std::clamp<std::size_t>(threads, 1, kHoechstensBloecke)),
      bloecke_(std::min(4 * threads_ + 4, kHoechstensBloecke)),
      speicher_(Erlaubt(bloecke_.size() * 3 * Blockgroesse())), eigene_(threads_) {
  // The blocks' buffers in one piece, room for the records read and twice
  // that for the records written.
  for (std::size_t b = 0; b < bloecke_.size(); ++b) {
    char* anfang = speicher_.data() + b * 3 * Blockgroesse();
    bloecke_[b].ein.leihe(anfang, Blockgroesse());
    bloecke_[b].aus.leihe(anfang + Blockgroesse(), 2 * Blockgroesse());
  }
  // Every threads_-th block to each thread; room for all of them with the
  // calling one, which takes those of threads that cannot be started.
  eigene_[0].reserve(bloecke_.size());
  for (std::size_t b = 0; b < bloecke_.size(); ++b) eigene_[b % threads_].push_back(&bloecke_[b]);
  helfer_.reserve(threads_ - 1);  // so that no push_back throws with a thread in hand
}

Fliessband::~Fliessband() {
  {
    std::lock_guard lock(mutex_);
    halt_ = true;
  }
  wechsel_.notify_all();
  for (std::thread& t : helfer_) t.join();
}

bool Fliessband::laufe(const Abschluss& abschluss) {
  abschluss_ = &abschluss;
  std::size_t t = 1;
  {
    // No thread but the calling one takes the signals of an interruption:
    // its handler must not run while that thread registers a temporary file.
    Unterbrechungssperre sperre;
    try {
      for (; t < threads_; ++t) helfer_.push_back(Starte([this, t] { Trage(eigene_[t]); }));
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
  // The blocks of threads that could not be started go to the calling one.
  for (; t < threads_; ++t) eigene_[0].insert(eigene_[0].end(), eigene_[t].begin(), eigene_[t].end());
  Trage(eigene_[0]);
  for (std::thread& t : helfer_) t.join();
  helfer_.clear();
  if (fehler_) std::rethrow_exception(fehler_);
  return !ausfall_;
}

std::thread Fliessband::Starte(std::function<void()> lauf) {
  if (gestartet_ == gThreadgrenze)
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  std::thread thread(std::move(lauf));
  ++gestartet_;
  return thread;
}

// One thread's part, with its own blocks: the oldest of them worked on
// finished as soon as it is the next in file order; otherwise another one
// filled and worked on while the source is free; until the source is empty
// and every block finished, or a block failed.
void Fliessband::Trage(const std::vector<Block*>& eigene) {
  std::unique_lock lock(mutex_);
  try {
    for (;;) {
      if (halt_) return;
      Block* aeltester = nullptr;
      Block* freier = nullptr;
      for (Block* block : eigene) {
        if (!block->bearbeitet) freier = block;
        else if (!aeltester || block->nummer < aeltester->nummer) aeltester = block;
      }
      if (aeltester && aeltester->nummer == abgeschlossen_) {
        lock.unlock();
        (*abschluss_)(*aeltester);
        lock.lock();
        aeltester->bearbeitet = false;
        ++abgeschlossen_;
        wechsel_.notify_all();
      } else if (freier && !fuellt_ && !quelleLeer_) {
        freier->nummer = gefuellt_;
        fuellt_ = true;
        lock.unlock();
        bool gefuellt = false, ausfall = false;
        try {
          gefuellt = quelle_(*freier);
        } catch (const std::bad_alloc&) {
          ausfall = true;
        }
        lock.lock();
        fuellt_ = false;
        if (gefuellt) {
          ++gefuellt_;
        } else {
          quelleLeer_ = true;
          ausfall_ = ausfall;
        }
        wechsel_.notify_all();
        if (!gefuellt) continue;
        lock.unlock();
        arbeit_(*freier);
        lock.lock();
        freier->bearbeitet = true;
      } else if (!aeltester && quelleLeer_) {
        return;
      } else {
        wechsel_.wait(lock);
      }
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    fehler_ = std::current_exception();
    halt_ = true;
    wechsel_.notify_all();
  }
}
