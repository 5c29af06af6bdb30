#include "gxt/entry_sort.h"

#include <algorithm>

namespace lfx {
namespace {

struct ByOrder {
  bool operator()(const OrderedEntry& a, const OrderedEntry& b) const { return a.order < b.order; }
};

}  // namespace

void SortByOrder(std::vector<OrderedEntry>& items) {
  // Mostly a sorted run followed by another (a patched table's file rows, in key order
  // already, and the rows a list added, in key order too): merging the two runs gives what a
  // stable sort would.
  const ByOrder by_order;
  const auto second = std::is_sorted_until(items.begin(), items.end(), by_order);
  if (second == items.end()) return;
  if (std::is_sorted(second, items.end(), by_order)) std::inplace_merge(items.begin(), second, items.end(), by_order);
  else std::stable_sort(items.begin(), items.end(), by_order);
}

}  // namespace lfx
