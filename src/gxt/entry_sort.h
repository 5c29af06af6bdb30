// Entries sorted by a number: a key's order number, or where a text stands in the file. The
// reader and the writer sort through this one stable sort, which keeps a single copy of it in
// the Windows program.
#pragma once
#include <cstdint>
#include <vector>

namespace lfx {

struct OrderedEntry {
  uint64_t order;
  uint32_t at;  // what the sorter carries along
  int32_t entry;
};

// Stable by `order`; quick for a sorted run followed by another.
void SortByOrder(std::vector<OrderedEntry>& items);

}  // namespace lfx
