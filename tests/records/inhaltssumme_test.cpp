#include "records/inhaltssumme.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

Inhaltssumme In(const std::string& bytes, std::size_t stueck) {
  Inhaltssumme summe;
  for (std::size_t a = 0; a < bytes.size(); a += stueck)
    summe.fuettere(bytes.data() + a, std::min(stueck, bytes.size() - a));
  return summe;
}

// However the bytes are cut, the sum is theirs; a change of any one byte,
// or one more byte, shows.
TEST(Inhaltssumme, GleicheBytesGleicheSummeJedeAenderungZeigtSich) {
  std::mt19937 zufall(17);
  std::string bytes(1000, '\0');
  for (char& c : bytes) c = static_cast<char>(zufall());
  const std::uint64_t ganz = In(bytes, bytes.size()).wert();
  for (const std::size_t stueck : {1, 3, 7, 8, 31, 32, 33, 63, 64, 65, 128, 999}) EXPECT_EQ(In(bytes, stueck).wert(), ganz) << stueck;
  for (std::size_t stelle = 0; stelle < bytes.size(); ++stelle) {
    std::string anders = bytes;
    anders[stelle] = static_cast<char>(anders[stelle] ^ (1 << (stelle % 8)));
    ASSERT_NE(In(anders, 13).wert(), ganz) << stelle;
  }
  EXPECT_NE(In(bytes + '\0', 13).wert(), ganz);
  EXPECT_NE(In(bytes.substr(1), 13).wert(), ganz);
}

// Two edits that cancel in a plain polynomial modulo 2^64: a byte raised
// at the top of one word and one lowered at the top of another, 2048 bytes
// on, in the same lane; and so for every byte of a stripe, every distance
// within the lane and a few amounts.
TEST(Inhaltssumme, ZweiAenderungenHebenSichNichtAuf) {
  std::string bytes(8192, ' ');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('0' + i % 10);
  const std::uint64_t ganz = In(bytes, 4096).wert();
  constexpr std::size_t kStreifen = 64;  // eight lanes of eight bytes
  for (std::size_t stelle = 0; stelle < kStreifen; ++stelle) {
    for (std::size_t abstand = kStreifen; abstand < 4096; abstand += kStreifen) {
      for (const int delta : {1, 2, 128}) {
        std::string anders = bytes;
        anders[stelle] = static_cast<char>(anders[stelle] + delta);
        anders[stelle + abstand] = static_cast<char>(anders[stelle + abstand] - delta);
        ASSERT_NE(In(anders, 4096).wert(), ganz) << stelle << " " << abstand << " " << delta;
      }
    }
  }
}

// One bit flipped in a word and one in a later word of the same lane, up to
// four stripes on: no pair cancels, whichever bits, over two backgrounds. A
// lane kept as a lone 64-bit product let the top bit of one word and bit 30
// of the next cancel whatever the data.
TEST(Inhaltssumme, ZweiBitfehlerHebenSichNichtAuf) {
  constexpr std::size_t kStreifen = 64;
  for (const bool zufaellig : {false, true}) {
    std::mt19937 zufall(5);
    std::string bytes(1024, ' ');
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>(zufaellig ? zufall() : '0' + i % 10);
    const std::uint64_t ganz = In(bytes, bytes.size()).wert();
    const std::size_t wort = 3 * 8;  // the fourth lane's word of the second stripe
    for (int a = 0; a < 64; ++a) {
      for (std::size_t streifen = 1; streifen <= 4; ++streifen) {
        for (int b = 0; b < 64; ++b) {
          std::string anders = bytes;
          anders[kStreifen + wort + a / 8] ^= static_cast<char>(1 << (a % 8));
          anders[kStreifen * (1 + streifen) + wort + b / 8] ^= static_cast<char>(1 << (b % 8));
          ASSERT_NE(In(anders, bytes.size()).wert(), ganz)
              << zufaellig << " bit " << a << ", " << streifen << " stripes on, bit " << b;
        }
      }
    }
  }
}

}  // namespace
