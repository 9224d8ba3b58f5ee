// The pipeline of the block-wise reader and writer: blocks numbered 0, 1, ...
// each taken by one thread, which works on it in one of its two places (the
// block's bytes read by that thread itself); the blocks are then finished
// one after the other in the order of their numbers. The hand-off costs
// the same whatever the number of threads: a thread takes the next number
// without a lock; a thread whose block is next when its work is done
// finishes it at once, and then every following block whose work is done
// too, so that no block waits for a thread to wake up; a thread whose block
// waits for its turn works on another in its other place meanwhile, and
// only when both wait does it sleep, until one is finished: then it alone
// is woken. Threads start as they are needed: whenever the next block is
// not ready when its turn comes, one more, up to the number allowed; so no
// thread is started that would only wait for the others. The calling
// thread counts among the threads. Threads and buffers come from the system
// (rechner.h, grossspeicher.h); where it grants fewer, fewer are used.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "system/grossspeicher.h"

// The bytes of the file a block covers by default (the records that begin
// in them are its own): small enough that a thread's two blocks stay in its
// core's second-level cache beside what they are rewritten into (reading
// into a buffer the cache has let go of costs the system three times as
// long), large enough that the system calls and hand-offs of a block cost
// little beside the work on it. Tests and fuzzing take blocks of a few
// records, to put block edges wherever they like.
inline constexpr std::size_t kBlockgroesse = std::size_t{1} << 16;

// How the grid records' work is shared: the threads it may take (resolved,
// see Threadzahl) and the bytes of the file each block covers.
struct Arbeitsteilung {
  unsigned threads = 1;
  std::size_t blockgroesse = kBlockgroesse;
};

// Threads at most, whatever the number asked for: with two blocks in
// flight for each, their records read and those written take about 10 MiB
// of the 32 MiB a run may take beside its fields.
inline constexpr unsigned kHoechstensThreads = 16;
inline constexpr std::size_t kPlaetzeJeThread = 2;

// Bytes whose contents start undefined and survive growing.
class Blockpuffer {
 public:
  char* data() { return daten_.get(); }
  const char* data() const { return daten_.get(); }
  std::size_t size() const { return size_; }
  // Room for n bytes, keeping the first `behalten`; throws std::bad_alloc.
  void reserve(std::size_t n, std::size_t behalten = 0);

 private:
  struct Freigabe {
    void operator()(char* p) const { GibPuffer(p); }
  };
  std::unique_ptr<char[], Freigabe> daten_;
  std::size_t size_ = 0;
};

class Fliessband {
 public:
  // Each thread works in places of its own, numbered from 0 to plaetze():
  // their buffers and what the work on a block leaves for the finishing.
  // Vorbereitung gives a place the room a block of the usual size takes,
  // on its thread; it throws std::bad_alloc when that cannot be had.
  using Vorbereitung = std::function<void(std::size_t platz)>;
  // Works on block `nummer` in one of the thread's places; false when there
  // is no such block (the file ends before it).
  using Arbeit = std::function<bool(std::size_t platz, std::size_t nummer)>;
  // Finishes the block in that place, in the order of the numbers, on
  // whichever thread's turn it is; false when no block after it is needed.
  using Abschluss = std::function<bool(std::size_t platz)>;

  // On at most `threads` threads in all (and at most kHoechstensThreads),
  // for a task of about `bloecke` blocks: none that would have too few.
  Fliessband(unsigned threads, std::size_t bloecke);
  ~Fliessband();
  Fliessband(const Fliessband&) = delete;
  Fliessband& operator=(const Fliessband&) = delete;

  // The threads it runs on at most, and the places they use.
  std::size_t threads() const { return threads_; }
  std::size_t plaetze() const { return kPlaetzeJeThread * threads_; }

  // Works on and finishes every block until one is not needed, on threads
  // of which those that cannot be started, or get no room for their place,
  // only mean fewer. Rethrows what arbeit or abschluss threw, in that
  // block's turn, once every thread has stopped: every block before it has
  // been finished and none after it. False, with nothing done, when not
  // even the calling thread's place can be had.
  bool laufe(const Vorbereitung& vorbereitung, const Arbeit& arbeit, const Abschluss& abschluss);

 private:
  // The state of a block in flight, one for each of the places and one
  // more: its number and how far it is (Phase), in one word.
  enum Phase : std::uint64_t { kInArbeit, kFertig, kDran, kErledigt };
  struct Zug {
    std::atomic<std::uint64_t> zustand{0};
    std::size_t platz = 0;     // where it is worked on
    bool da = false;           // what its work found
    std::exception_ptr fehler;
    std::mutex mutex;          // for its thread to wait until it is finished
    std::condition_variable wecker;
  };
  std::size_t zuege() const { return plaetze() + 1; }
  Zug& ZugFuer(std::size_t nummer) { return zuege_[nummer % zuege()]; }
  std::uint64_t Zustand(std::size_t nummer, Phase phase) const {
    // Offset, so that the blocks before block 0 have a number too.
    return (std::uint64_t{nummer} + zuege()) * 4 + phase;
  }
  bool Erledigt(std::size_t nummer) {
    return ZugFuer(nummer).zustand.load(std::memory_order_acquire) >= Zustand(nummer, kErledigt);
  }

  // One more thread, where one is wanted and can be had, as block `nummer`
  // waits for its work.
  void StarteNoch(std::size_t nummer);
  std::thread Starte(std::size_t thread);
  std::size_t Bereite(std::size_t thread);  // the places it got
  void Trage(std::size_t thread, std::size_t plaetze);
  // Finishes block `nummer` and every one after it whose work is done; false
  // when the pipeline stops.
  bool SchliesseAb(std::size_t nummer);
  void Halte(std::exception_ptr fehler);

  const Vorbereitung* vorbereitung_ = nullptr;
  const Arbeit* arbeit_ = nullptr;
  const Abschluss* abschluss_ = nullptr;
  std::size_t threads_;
  std::mutex helferMutex_;
  std::vector<std::thread> helfer_;
  bool keineNeuen_ = false;
  std::size_t naechsterStart_ = 0;  // no thread is started before this block waits
  std::unique_ptr<Zug[]> zuege_;
  std::atomic<std::size_t> naechster_{0};
  std::atomic<bool> halt_{false};
  std::mutex fehlerMutex_;
  std::exception_ptr fehler_;
};
