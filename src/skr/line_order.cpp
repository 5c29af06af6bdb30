#include "skr/line_order.h"

#include <algorithm>

#include "system/memory_hint.h"
#include "store/byte_order.h"

namespace lfx {
namespace {

// Twelve bytes of a line from some place on, as numbers that order like them, and the line.
struct Item {
  uint64_t first;   // bytes 0 to 7 from that place
  uint32_t second;  // bytes 8 to 11
  uint32_t index;
};

Item ItemAt(std::string_view line, size_t at, uint32_t index) {
  return Item{OrderOfEightBytes(line, at), static_cast<uint32_t>(OrderOfEightBytes(line, at + 8) >> 32), index};
}

bool SameBytes(const Item& a, const Item& b) { return a.first == b.first && a.second == b.second; }

bool BytesBefore(const Item& a, const Item& b) {
  return a.first < b.first || (a.first == b.first && a.second < b.second);
}

// A radix sort by the twelve bytes, least significant first; a byte that all lines share
// needs no pass.
void RadixSort(std::vector<Item>& items) {
  std::vector<uint32_t> counts(12 * 256, 0);
  for (const Item& item : items) {
    for (int b = 0; b < 4; ++b) ++counts[b * 256 + ((item.second >> (8 * b)) & 0xFF)];
    for (int b = 0; b < 8; ++b) ++counts[(4 + b) * 256 + ((item.first >> (8 * b)) & 0xFF)];
  }
  auto digit = [](const Item& item, int pass) -> uint32_t {
    return pass < 4 ? (item.second >> (8 * pass)) & 0xFF : (item.first >> (8 * (pass - 4))) & 0xFF;
  };
  std::vector<Item> moved;
  moved.reserve(items.size());
  PrepareToWrite(moved.data(), items.size() * sizeof(Item));
  moved.resize(items.size());
  for (int pass = 0; pass < 12; ++pass) {
    uint32_t* count = &counts[static_cast<size_t>(pass) * 256];
    bool trivial = false;
    for (int v = 0; v < 256; ++v) trivial = trivial || count[v] == items.size();
    if (trivial) continue;
    uint32_t at = 0;
    for (int v = 0; v < 256; ++v) {
      const uint32_t n = count[v];
      count[v] = at;
      at += n;
    }
    for (const Item& item : items) moved[count[digit(item, pass)]++] = item;
    items.swap(moved);
  }
}

// Where runs of items with the same twelve bytes begin and end, in order.
std::vector<std::pair<size_t, size_t>> Ties(const std::vector<Item>& items) {
  std::vector<std::pair<size_t, size_t>> ties;
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    while (j < items.size() && SameBytes(items[j], items[i])) ++j;
    if (j - i > 1) ties.emplace_back(i, j);
    i = j;
  }
  return ties;
}

// Ties are few (a key changed twice, mostly): their order is built for size.
struct TieOrder {
  const std::string_view* lines;
  size_t rest;
  [[gnu::noinline]] bool operator()(const Item& a, const Item& b) const {
    if (!SameBytes(a, b)) return BytesBefore(a, b);
    std::string_view x = lines[a.index], y = lines[b.index];
    const int order = x.substr(std::min(rest, x.size())).compare(y.substr(std::min(rest, y.size())));
    return order != 0 ? order < 0 : a.index < b.index;
  }
};

}  // namespace

std::vector<uint32_t> OrdinalOrder(const std::string_view* lines, size_t count) {
  // The lines of a list share long beginnings (the file name, a table), so they are ordered
  // by twelve bytes behind what all of them share (a table and a key mostly fit).
  size_t shared = count == 0 ? 0 : lines[0].size();
  for (size_t i = 1; i < count; ++i) {
    size_t same = 0;
    while (same < shared && same < lines[i].size() && lines[i][same] == lines[0][same]) ++same;
    shared = same;
  }
  std::vector<Item> items;
  items.reserve(count);
  PrepareToWrite(items.data(), count * sizeof(Item));
  items.resize(count);
  for (size_t i = 0; i < count; ++i) items[i] = ItemAt(lines[i], shared, static_cast<uint32_t>(i));
  RadixSort(items);

  // Lines alike in those bytes (one key changed twice, mostly) are ordered by the twelve
  // after them: each such line is read once, and asked for early, for they lie all over the
  // text. What is still alike then is compared in full.
  const size_t next = shared + 12;
  const std::vector<std::pair<size_t, size_t>> ties = Ties(items);
  std::vector<uint32_t> tied;
  for (const auto& tie : ties) {
    for (size_t i = tie.first; i < tie.second; ++i) tied.push_back(static_cast<uint32_t>(i));
  }
  for (size_t k = 0; k < tied.size(); ++k) {
    if (k + 16 < tied.size()) __builtin_prefetch(lines[items[tied[k + 16]].index].data() + next);
    Item& item = items[tied[k]];
    item = ItemAt(lines[item.index], next, item.index);
  }
  const size_t rest = next + 12;
  // By those twelve bytes, and by the rest of the line where they are alike too.
  const TieOrder before{lines, rest};
  // A heap sort: the order is total (the index settles the rest), so any sort gives this one,
  // and this one costs the fixed-size program a fraction of the library's hybrid.
  for (const auto& tie : ties) {
    const auto begin = items.begin() + static_cast<std::ptrdiff_t>(tie.first);
    const auto end = items.begin() + static_cast<std::ptrdiff_t>(tie.second);
    std::make_heap(begin, end, before);
    std::sort_heap(begin, end, before);
  }

  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = items[i].index;
  return order;
}

}  // namespace lfx
