// A checksum of a stream of bytes, fed in order in pieces of any size: the
// same bytes give the same sum however they are cut. The stream falls into
// segments of 4 KiB at fixed offsets; within one, eight lanes over 8-byte
// words, so that the multiplications of one lane wait for each other no
// more than the machine can do them anyway, each word mixed in by xor and
// a folded 128-bit multiplication: not linear, so that no two edits cancel
// as they would in a plain polynomial (a byte raised here and one lowered a
// fixed distance further on) or in a lone 64-bit product (a bit flipped at
// the top of one word and one flipped in the next). Each segment's sum,
// mixed with its number, is added to the whole; so the segments of a long
// piece can be summed on another thread and the piece appended later
// (ab, haengeAn). For telling that a file read twice gave the same bytes
// both times, not for defence against intent. Needs a compiler with
// unsigned __int128 (GCC and Clang on 64-bit targets).
#pragma once

#include <cstddef>
#include <cstdint>

class Inhaltssumme {
 public:
  static constexpr std::size_t kAbschnitt = std::size_t{1} << 12;

  Inhaltssumme() { beginneAbschnitt(); }

  void fuettere(const char* daten, std::size_t n);

  // The sum of every byte fed so far.
  std::uint64_t wert() const;

  bool operator==(const Inhaltssumme& andere) const { return wert() == andere.wert(); }

  // Bytes fed so far: the offset in the stream where the next ones go.
  std::uint64_t stelle() const { return laenge_; }

  // A piece of the stream summed apart: it starts at `anfang`, a multiple
  // of kAbschnitt, and is appended to the sum of every byte before it with
  // haengeAn, which needs stelle() == teil's anfang.
  static Inhaltssumme ab(std::uint64_t anfang);
  void haengeAn(const Inhaltssumme& teil);

 private:
  static constexpr std::size_t kBahnen = 8;
  static constexpr std::size_t kStreifen = 8 * kBahnen;  // a word for every lane
  static_assert(kAbschnitt % kStreifen == 0);

  void streifen(const char* p, std::size_t n);  // n a multiple of kStreifen
  void beginneAbschnitt();
  void schliesseAbschnitt();  // the segment ends where the bytes fed end

  std::uint64_t bahnen_[kBahnen];
  char rest_[kStreifen] = {};
  std::size_t restLaenge_ = 0;
  std::uint64_t laenge_ = 0;
  std::uint64_t abschnitte_ = 0;  // the sums of the finished segments, added up
};
