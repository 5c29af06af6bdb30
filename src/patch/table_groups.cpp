#include "patch/table_groups.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "patch/line_order.h"
#include "store/first_match_index.h"

namespace lfx {
namespace {

struct Group {
  std::string_view prefix;  // the lines' bytes up to and with the second dot
  size_t lines = 0;
  size_t bytes = 0;
  size_t next_line = 0;  // where the copy puts the group's next line
  size_t next_byte = 0;
};

// The line up to and with its second dot; empty when it has fewer.
std::string_view TablePrefix(std::string_view line) {
  const char* begin = line.data();
  const char* first = static_cast<const char*>(std::memchr(begin, '.', line.size()));
  if (first == nullptr) return std::string_view();
  const size_t rest = line.size() - static_cast<size_t>(first + 1 - begin);
  const char* second = static_cast<const char*>(std::memchr(first + 1, '.', rest));
  if (second == nullptr) return std::string_view();
  return std::string_view(begin, static_cast<size_t>(second + 1 - begin));
}

class OwnedBytes : public ByteView {
 public:
  OwnedBytes(std::unique_ptr<char[]> bytes, size_t size)
      : ByteView(std::string_view(bytes.get(), size)), bytes_(std::move(bytes)) {}

 private:
  std::unique_ptr<char[]> bytes_;
};

// Where `part` begins in `whole`, or npos.
size_t OffsetIn(const SharedBytes& whole, const char* part) {
  if (!whole) return std::string_view::npos;
  const uintptr_t at = reinterpret_cast<uintptr_t>(part), begin = reinterpret_cast<uintptr_t>(whole->data());
  return at >= begin && at - begin < whole->size() ? at - begin : std::string_view::npos;
}

}  // namespace

bool SortByTables(const std::string_view* lines, size_t count, const SharedBytes& read,
                  std::vector<std::string_view>& views, SharedBytes& sorted) {
  // Every two prefixes that end at a second dot are either equal or neither begins the
  // other, so two lines of different groups order as their prefixes do, and two lines of
  // one group as the rest of them.
  std::vector<uint32_t> group_of(count);
  std::vector<Group> groups;
  FirstMatchIndex index;
  auto prefix_of = [&groups](int g) { return groups[static_cast<size_t>(g)].prefix; };
  size_t last = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view prefix = TablePrefix(lines[i]);
    if (prefix.empty()) return false;
    if (groups.empty() || groups[last].prefix != prefix) {
      int g = index.Find(prefix, prefix_of);
      if (g < 0) {
        g = static_cast<int>(groups.size());
        groups.push_back(Group{prefix});
        index.Add(prefix, g, prefix_of);
      }
      last = static_cast<size_t>(g);
    }
    group_of[i] = static_cast<uint32_t>(last);
    ++groups[last].lines;
    groups[last].bytes += lines[i].size();
  }

  std::vector<uint32_t> in_order(groups.size());
  for (size_t g = 0; g < groups.size(); ++g) in_order[g] = static_cast<uint32_t>(g);
  std::sort(in_order.begin(), in_order.end(),
            [&groups](uint32_t a, uint32_t b) { return groups[a].prefix < groups[b].prefix; });
  size_t line_at = 0, byte_at = 0;
  for (uint32_t g : in_order) {
    groups[g].next_line = line_at;
    groups[g].next_byte = byte_at;
    line_at += groups[g].lines;
    byte_at += groups[g].bytes;
  }

  // Its pages come as the copy reaches them, while those of the list go: asked for at once,
  // all of them would stand beside all of the list's.
  std::unique_ptr<char[]> text(new char[byte_at + 1]);
  std::vector<std::string_view> placed(count);
  // The lines are read front to back: what the copy has passed is given back every few
  // megabytes, so the list and its sorted copy are not held whole at once.
  constexpr size_t kGiveBackEvery = size_t{4} << 20;
  size_t given_back = 0;
  for (size_t i = 0; i < count; ++i) {
    Group& group = groups[group_of[i]];
    const std::string_view line = lines[i];
    char* to = text.get() + group.next_byte;
    std::memcpy(to, line.data(), line.size());
    placed[group.next_line++] = std::string_view(to, line.size());
    group.next_byte += line.size();
    const size_t at = OffsetIn(read, line.data());
    if (at != std::string_view::npos && at >= given_back + kGiveBackEvery) {
      read->Unload(given_back, at - given_back);
      given_back = at;
    }
  }
  std::vector<uint32_t>().swap(group_of);

  // Each group is small enough to be sorted where it lies, and its lines are then laid out
  // in that order: the run reads them front to back.
  size_t largest = 0;
  for (const Group& group : groups) largest = std::max(largest, group.bytes);
  std::unique_ptr<char[]> scratch(new char[largest + 1]);
  std::vector<std::string_view> group_lines;
  line_at = 0;
  for (uint32_t g : in_order) {
    const size_t n = groups[g].lines;
    std::string_view* first = placed.data() + line_at;
    line_at += n;
    if (n < 2) continue;
    const std::vector<uint32_t> order = OrdinalOrder(first, n);
    group_lines.assign(first, first + n);
    char* const start = const_cast<char*>(group_lines[0].data());
    size_t at = 0;
    for (size_t k = 0; k < n; ++k) {
      const std::string_view line = group_lines[order[k]];
      std::memcpy(scratch.get() + at, line.data(), line.size());
      first[k] = std::string_view(start + at, line.size());
      at += line.size();
    }
    std::memcpy(start, scratch.get(), at);
  }
  views.swap(placed);
  sorted = std::make_shared<const OwnedBytes>(std::move(text), byte_at);
  return true;
}

}  // namespace lfx
