#include "patch/patch_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "store/byte_order.h"

namespace lfx {

Status ListIndexError(int index) {
  return Status::Error("List index out of bounds (" + std::to_string(index) + ")");
}

void PatchList::SetText(std::string text) { SetText(ShareBytes(std::move(text))); }

namespace {

// True when one of the eight bytes of `word` is CR, LF or zero.
bool HoldsLineEnd(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
  return ((((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf) | ((word - kOnes) & ~word)) & kHighs) != 0;
}

}  // namespace

void PatchList::SetText(SharedBytes text) {
  text_ = std::move(text);
  inserted_.clear();
  lines_.clear();
  const std::string_view all = *text_;
  // Room in front for the option lines a run inserts behind the header.
  constexpr size_t kRoomInFront = 8;
  lines_.resize(kRoomInFront);
  first_ = kRoomInFront;
  // The text ends at its first zero byte, which the scan for line ends finds on the way.
  const size_t end = all.size();
  // Lines of lists run to dozens of bytes: room up front spares a large list its regrowing.
  lines_.reserve(end / 48 + kRoomInFront + 4);
  size_t start = 0;
  while (start < end) {
    size_t stop = start;
    // Eight bytes at a time up to the word that holds the line's end: lines are long.
    for (uint64_t word; stop + 8 <= end; stop += 8) {
      std::memcpy(&word, all.data() + stop, 8);
      if (HoldsLineEnd(word)) break;
    }
    while (stop < end && all[stop] != '\r' && all[stop] != '\n' && all[stop] != '\0') ++stop;
    if (stop < end && all[stop] == '\0') {
      if (stop > start) lines_.emplace_back(all.data() + start, stop - start);
      break;
    }
    lines_.emplace_back(all.data() + start, stop - start);
    if (stop == end) break;
    bool crlf = all[stop] == '\r' && stop + 1 < end && all[stop + 1] == '\n';
    start = stop + (crlf ? 2 : 1);
  }
}

void PatchList::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  SetText(std::move(text));
}

std::string PatchList::Text() const {
  size_t size = 0;
  for (std::string_view line : Views()) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (std::string_view line : Views()) {
    text.append(line.data(), line.size());
    text += "\r\n";
  }
  return text;
}

Status PatchList::Get(int index, std::string& line) const {
  if (index < 0 || index >= Count()) return ListIndexError(index);
  const std::string_view held = Line(index);
  line.assign(held.data(), held.size());
  return Status::Ok();
}

Status PatchList::Insert(int index, const std::string& line) {
  if (index < 0 || index > Count()) return ListIndexError(index);
  inserted_.push_back(ShareBytes(line));
  const std::string_view view(*inserted_.back());
  const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first_ + static_cast<size_t>(index));
  if (first_ > 0 && index <= Count() / 2) {
    std::move(lines_.begin() + static_cast<std::ptrdiff_t>(first_), at, lines_.begin() + static_cast<std::ptrdiff_t>(first_ - 1));
    --first_;
    *(at - 1) = view;
  } else {
    lines_.insert(at, view);
  }
  return Status::Ok();
}

Status PatchList::Delete(int index) {
  if (index < 0 || index >= Count()) return ListIndexError(index);
  const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first_ + static_cast<size_t>(index));
  if (index < Count() / 2) {
    std::move_backward(lines_.begin() + static_cast<std::ptrdiff_t>(first_), at, at + 1);
    ++first_;
  } else {
    lines_.erase(at);
  }
  return Status::Ok();
}

void PatchList::Sort() {
  // Ordinal order. The lines of a list share long beginnings (the file name, a table), so
  // they are compared by twelve bytes behind what all of them share (a table and a key
  // mostly fit), and in full only when those are equal. Equal lines are identical, so any
  // stable order is the one order there is.
  std::string_view* const lines = lines_.data() + first_;
  const size_t n = lines_.size() - first_;
  if (n < 2) return;
  size_t shared = lines[0].size();
  for (std::string_view line : Views()) {
    size_t i = 0;
    while (i < shared && i < line.size() && line[i] == lines[0][i]) ++i;
    shared = i;
  }
  struct Item {
    uint64_t first;   // bytes 0 to 7 behind the shared beginning
    uint32_t second;  // bytes 8 to 11
    uint32_t index;
  };
  std::vector<Item> items(n);
  for (size_t i = 0; i < n; ++i) {
    items[i] = Item{OrderOfEightBytes(lines[i], shared), static_cast<uint32_t>(OrderOfEightBytes(lines[i], shared + 8) >> 32),
                    static_cast<uint32_t>(i)};
  }
  // A radix sort by those twelve bytes, least significant first; a byte that all lines
  // share needs no pass.
  std::vector<uint32_t> counts(12 * 256, 0);
  for (const Item& item : items) {
    for (int b = 0; b < 4; ++b) ++counts[b * 256 + ((item.second >> (8 * b)) & 0xFF)];
    for (int b = 0; b < 8; ++b) ++counts[(4 + b) * 256 + ((item.first >> (8 * b)) & 0xFF)];
  }
  auto digit = [](const Item& item, int pass) -> uint32_t {
    return pass < 4 ? (item.second >> (8 * pass)) & 0xFF : (item.first >> (8 * (pass - 4))) & 0xFF;
  };
  std::vector<Item> moved(items.size());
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
  std::vector<Item>().swap(moved);
  // Lines alike in those bytes are told apart by the rest of them, as rarely as that is.
  // Lines that compare equal are identical, so the order among them does not matter.
  const size_t rest = shared + 12;
  for (size_t begin = 0; begin < items.size();) {
    size_t end = begin + 1;
    while (end < items.size() && items[end].first == items[begin].first && items[end].second == items[begin].second) {
      ++end;
    }
    if (end - begin > 1) {
      std::sort(items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(end),
                [lines, rest](const Item& a, const Item& b) {
                  std::string_view x = lines[a.index], y = lines[b.index];
                  return x.substr(std::min(rest, x.size())) < y.substr(std::min(rest, y.size()));
                });
    }
    begin = end;
  }
  // The sorted lines go into one text of their own, so a run reads them front to back.
  size_t size = 0;
  for (std::string_view line : Views()) size += line.size();
  std::string sorted;
  sorted.reserve(size);
  // The lines come from all over the text: ask early for the views a few steps ahead, and
  // for the lines behind the views already asked for. The order bytes are done with, so
  // `second` keeps each line's length for the views below.
  for (size_t i = 0; i < items.size(); ++i) {
    if (i + 32 < items.size()) __builtin_prefetch(&lines[items[i + 32].index]);
    if (i + 16 < items.size()) __builtin_prefetch(lines[items[i + 16].index].data());
    const std::string_view line = lines[items[i].index];
    sorted.append(line.data(), line.size());
    items[i].second = static_cast<uint32_t>(line.size());
  }
  SharedBytes text = ShareBytes(std::move(sorted));
  // The old views are not needed any more either: the new ones take their places in order.
  size_t at = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    lines[i] = std::string_view(text->data() + at, items[i].second);
    at += items[i].second;
  }
  text_ = std::move(text);
  inserted_.clear();
}

std::vector<SharedBytes> PatchList::Buffers() const {
  std::vector<SharedBytes> buffers = inserted_;
  if (text_) buffers.push_back(text_);
  return buffers;
}

}  // namespace lfx
