// The bodies of the fuzz targets. libFuzzer calls them on generated inputs; the unit tests
// replay the files under tests/bad-inputs/ through them. Each checks its invariants and
// aborts when one breaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/shared_bytes.h"

namespace lfx {

// Ends the run with `what` on standard error unless `condition` holds: a finding.
void Require(bool condition, const char* what);

// Bytes as a GXT file: what loads must save and load again to the same tables.
void FuzzGxtFile(const uint8_t* data, size_t size);
// Bytes as an SKR file, run on a small valid game folder: every GXT file written reads back.
void FuzzPatchList(const uint8_t* data, size_t size);
// Bytes as the text behind a plain executable, or as a command line (first byte odd).
void FuzzStartup(const uint8_t* data, size_t size);

// Bytes as a list written in UTF-8 (behind a byte choosing the glyph table): converted, the
// list reads back as its source, and a failure names the place a reading apart stops at.
void FuzzUtf8List(const uint8_t* data, size_t size);
// Bytes as a glyph table's file: parsed as a reading apart parses it.
void FuzzGlyphFile(const uint8_t* data, size_t size);
// Bytes as a dump for gxt-make (behind a byte choosing the layout and UTF-8): read as a
// reading apart reads it, and the file made of it loads with the same rows.
void FuzzDumpLines(const uint8_t* data, size_t size);
// Two GXT files: the list --diff makes of them, run on the first, gives the second's entries.
void FuzzDiff(const uint8_t* data, size_t size);
// Bytes as an SKR file: --check with -PATH= and a run with it refuse the same lists.
void FuzzCheckAgainstRun(const uint8_t* data, size_t size);

// How a read of `bytes` with its tables shared out among helpers differs from one in order:
// in its result, its tables or where any entry lies; and how a check that keeps no entries
// (CheckGxt, in order and apart) differs from the read in its result. Empty when alike.
std::string ReadsDiffer(const SharedBytes& bytes);

}  // namespace lfx
