// Test knobs of the block-wise reader and writer (fliessband.h).
#pragma once

#include <cstddef>

// The bytes a block takes in: large by default; tests and fuzzing make
// blocks of a few records to put block edges wherever they like.
void SetzeBlockgroesse(std::size_t bytes);

// The threads one pipeline can start and the largest buffer it can have, as
// if the system refused more; for tests of the fallbacks.
void SetzeThreadgrenze(unsigned threads);
void SetzePuffergrenze(std::size_t bytes);
