// The pipeline of the block-wise reader and writer: blocks of whole records,
// each carried through by one thread: filled from the source in file order,
// worked on, and finished in file order, while the other threads do the same
// with the blocks before and after it. A block never changes threads: on
// machines whose cores share no cache, handing a block's bytes to another
// core costs more than the work on them. A thread that waits for its turn
// to finish a block fills and works on another of its own meanwhile.
//
// State of this module, set by tests only (blockweise_test_helper.h): the
// size of a block, and how many threads and how large a buffer the system
// is taken to grant.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "records/satzdatei.h"
#include "system/grossspeicher.h"

// The bytes a block takes in.
std::size_t Blockgroesse();

// Bytes whose contents start undefined and survive growing; they may start
// in storage lent to them, and take their own once they outgrow it.
class Blockpuffer {
 public:
  void leihe(char* speicher, std::size_t n) {
    daten_ = speicher;
    size_ = n;
  }
  char* data() { return daten_; }
  std::size_t size() const { return size_; }
  // Room for n bytes, keeping the first `behalten`; throws std::bad_alloc.
  void reserve(std::size_t n, std::size_t behalten = 0);

 private:
  std::unique_ptr<char[]> eigen_;
  char* daten_ = nullptr;
  std::size_t size_ = 0;
};

struct Block {
  Blockpuffer ein;             // whole records
  std::size_t laenge = 0;
  std::int64_t k0 = 0;         // grid index of its first record
  std::int64_t saetze = 0;     // grid records in it
  Eingabedatei::Lesestand danach;  // the file right after them
  Blockpuffer aus;             // the writer's rewritten records
  std::vector<Satzmass> masse;  // what each of them took (a block holds far less than 4 GiB)
  std::int64_t fehler = -1;    // index of the first record that is not plainly right
  bool geschrieben = false;    // aus holds every record, as the reader writes them ahead
  // The pipeline's own, seen by the block's thread alone: worked on and
  // waiting to be finished, as the nummer-th block of the file.
  bool bearbeitet = false;
  std::size_t nummer = 0;
};

class Fliessband {
 public:
  using Quelle = std::function<bool(Block&)>;  // fills a block; false: none left
  using Arbeit = std::function<void(Block&)>;
  using Abschluss = std::function<void(Block&)>;

  // On `threads` threads in all, the calling one among them, and at most 16
  // blocks in flight, shared out among the threads, so that the memory
  // stays bounded. Throws std::bad_alloc when the blocks' buffers cannot be
  // had.
  Fliessband(unsigned threads, Quelle quelle, Arbeit arbeit);
  ~Fliessband();
  Fliessband(const Fliessband&) = delete;
  Fliessband& operator=(const Fliessband&) = delete;

  // Carries every block through and finishes it with abschluss, in file
  // order, on the thread that filled it; a thread that cannot be started
  // only means fewer of them, down to the calling one alone. Rethrows what
  // abschluss or the work threw, once every thread has stopped, and then no
  // block after it has been finished. False when the source gave up for
  // lack of memory.
  bool laufe(const Abschluss& abschluss);

 private:
  std::thread Starte(std::function<void()> lauf);
  void Trage(const std::vector<Block*>& eigene);

  Quelle quelle_;
  Arbeit arbeit_;
  const Abschluss* abschluss_ = nullptr;
  std::size_t threads_;
  std::vector<Block> bloecke_;
  Grossspeicher speicher_;
  std::vector<std::vector<Block*>> eigene_;  // each thread's blocks
  unsigned gestartet_ = 0;
  std::vector<std::thread> helfer_;
  std::mutex mutex_;
  std::condition_variable wechsel_;  // any change of the state below
  std::size_t gefuellt_ = 0, abgeschlossen_ = 0;  // blocks filled, and finished
  bool fuellt_ = false;  // a thread is filling a block
  bool quelleLeer_ = false, ausfall_ = false, halt_ = false;
  std::exception_ptr fehler_;
};
