// A checksum of a stream of bytes, fed in order in pieces of any size: the
// same bytes give the same sum however they are cut. Eight lanes over 8-byte
// words, so that the multiplications of one lane wait for each other no
// more than the machine can do them anyway, each word mixed in by xor and
// a folded 128-bit multiplication: not linear, so that no two edits cancel
// as they would in a plain polynomial (a byte raised here and one lowered a
// fixed distance further on) or in a lone 64-bit product (a bit flipped at
// the top of one word and one flipped in the next). For telling that a file
// read twice gave the same bytes both times, not for defence against intent.
// Needs a compiler with unsigned __int128 (GCC and Clang on 64-bit targets).
#pragma once

#include <cstddef>
#include <cstdint>

class Inhaltssumme {
 public:
  void fuettere(const char* daten, std::size_t n);

  // The sum of every byte fed so far.
  std::uint64_t wert() const;

  bool operator==(const Inhaltssumme& andere) const { return wert() == andere.wert(); }

 private:
  static constexpr std::size_t kBahnen = 8;
  static constexpr std::size_t kStreifen = 8 * kBahnen;  // a word for every lane

  void streifen(const char* p, std::size_t n);  // n a multiple of kStreifen

  std::uint64_t bahnen_[kBahnen] = {0x243F6A8885A308D3u, 0x13198A2E03707344u, 0xA4093822299F31D0u,
                                    0x082EFA98EC4E6C89u, 0x452821E638D01377u, 0xBE5466CF34E90C6Cu,
                                    0xC0AC29B7C97C50DDu, 0x3F84D5B5B5470917u};
  char rest_[kStreifen] = {};
  std::size_t restLaenge_ = 0;
  std::uint64_t laenge_ = 0;
};
