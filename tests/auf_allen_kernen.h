// Exhaustive checks over large domains, split over every core: pruefe(n) for
// every n below anzahl returns what it finds wrong, empty when nothing. The
// first finding of each core is returned, empty strings where none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

template <typename Pruefung>
std::vector<std::string> AufAllenKernen(std::uint64_t anzahl, std::uint64_t schritt, Pruefung pruefe) {
  const unsigned kerne = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::string> befunde(kerne);
  std::vector<std::jthread> threads;
  for (unsigned k = 0; k < kerne; ++k)
    threads.emplace_back([&, k] {
      for (std::uint64_t n = k * schritt; n < anzahl && befunde[k].empty(); n += kerne * schritt)
        befunde[k] = pruefe(n);
    });
  threads.clear();  // joins
  return befunde;
}
