// Pages readied ahead keep whatever was written into them before, whether
// the range starts and ends on page boundaries or not.
#include "system/grossspeicher.h"

#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(Grossspeicher, BelegteSeitenBehaltenIhrenInhalt) {
  constexpr std::size_t n = std::size_t{6} << 20;
  Grossspeicher speicher(n);
  char* bytes = speicher.data();
  // Every other page written first; the rest is first touched by the call.
  for (std::size_t i = 0; i < n; i += 8192) bytes[i] = static_cast<char>(i / 8192 + 1);
  BelegeSeiten(bytes + 100, n - 300);
  BelegeSeiten(bytes, n);
  for (std::size_t i = 0; i < n; i += 8192) ASSERT_EQ(bytes[i], static_cast<char>(i / 8192 + 1)) << i;
  for (std::size_t i = 4096; i < n; i += 8192) bytes[i] = 'x';
  EXPECT_EQ(bytes[n - 4096], 'x');
}

}  // namespace
