// The bodies of the fuzz targets. libFuzzer calls them on generated inputs; the unit tests
// replay the files under tests/bad-inputs/ through them. Each checks its invariants and
// aborts when one breaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/shared_bytes.h"

namespace lfx {

// Bytes as a GXT file: what loads must save and load again to the same tables.
void FuzzGxtFile(const uint8_t* data, size_t size);
// Bytes as an SKR file, run on a small valid game folder: every GXT file written reads back.
void FuzzPatchList(const uint8_t* data, size_t size);
// Bytes as the text behind a plain executable, or as a command line (first byte odd).
void FuzzStartup(const uint8_t* data, size_t size);

// How a read of `bytes` with its tables shared out among helpers differs from one in order:
// in its result, its tables or where any entry lies; and how a check that keeps no entries
// (CheckGxt, in order and apart) differs from the read in its result. Empty when alike.
std::string ReadsDiffer(const SharedBytes& bytes);

}  // namespace lfx
