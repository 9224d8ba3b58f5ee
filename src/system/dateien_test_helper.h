// Test knobs of dateien.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A full disk: the next output opened under exactly this name takes `bytes`
// bytes; the write that goes beyond writes what fits and fails with ENOSPC,
// and if none goes beyond, the close fails with EIO.
void StoereNaechsteAusgabe(const std::string& name, std::uint64_t bytes);

// false makes temporary files named from the start, as on systems without
// files that have no name.
void ErlaubeUnbenannteDateien(bool ja);

// The most bytes one write hands to the C library (1 GiB): small pieces
// test what a record of gigabytes meets.
void SetzeSchreibstueck(std::size_t bytes);
