// The ordinal order of a list's lines (byte by byte, as strings compare), found without
// comparing whole lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lfx {

// The positions of lines[0] to lines[count - 1] in ascending order; lines that are alike keep
// their order, so a line number found through it is always the first of its kind.
std::vector<uint32_t> OrdinalOrder(const std::string_view* lines, size_t count);

}  // namespace lfx
