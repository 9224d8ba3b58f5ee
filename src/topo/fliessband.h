// The pipeline of the block-wise reader and writer: blocks of whole records
// filled by a thread of their own, worked on in any order, and finished by
// the calling thread in file order, so that reading, working and writing
// overlap. Every thread works on the blocks: the filling one whenever all
// blocks are taken, the calling one while it waits for the next in order,
// the others all the time.
//
// State of this module, set by tests only (blockweise_test_helper.h): the
// size of a block, and how many threads and how large a buffer the system
// is taken to grant.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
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
  bool fertig = false;
};

class Fliessband {
 public:
  using Quelle = std::function<bool(Block&)>;  // fills a block; false: none left
  using Arbeit = std::function<void(Block&)>;

  // On `threads` threads in all, the filling and the calling one among them.
  // At most 16 blocks are in flight whatever the number of threads, so the
  // memory stays bounded; more threads than blocks would idle. Throws
  // std::bad_alloc when the blocks' buffers cannot be had, and
  // std::system_error when not even the reading thread can be started; a
  // worker that cannot be started only means fewer workers, down to none
  // but the calling thread.
  Fliessband(unsigned threads, Quelle quelle, Arbeit arbeit);
  ~Fliessband();
  Fliessband(const Fliessband&) = delete;
  Fliessband& operator=(const Fliessband&) = delete;

  // Finishes every block in file order with abschluss, which may throw;
  // false when the source gave up for lack of memory.
  bool laufe(const std::function<void(Block&)>& abschluss);

 private:
  std::thread Starte(std::function<void()> lauf);
  void Lies();
  void Arbeite();
  void Erledige(std::unique_lock<std::mutex>& lock);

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
