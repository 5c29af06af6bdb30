#include "patch/table_groups.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "patch/line_order.h"
#include "store/first_match_index.h"
#include "system/memory_hint.h"

namespace lfx {
namespace {

struct Group {
  std::string_view prefix;  // the lines' bytes up to and with the second dot
  size_t lines = 0;
  size_t bytes = 0;
  size_t next_line = 0;  // where the copy puts the group's next line
  size_t next_byte = 0;
  size_t first_line = 0;  // where the group's lines begin once they are copied
  char* first_byte = nullptr;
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

// Sorts the groups in_order[begin] to in_order[end - 1] where they lie, lays their lines out
// in that order and points the views at them.
class GroupSorter : public SideTask {
 public:
  GroupSorter(const std::vector<Group>& groups, const std::vector<uint32_t>& in_order, const uint32_t* lengths,
              std::string_view* placed)
      : groups_(groups), in_order_(in_order), lengths_(lengths), placed_(placed) {}
  void Take(size_t begin, size_t end) {
    begin_ = begin;
    end_ = end;
  }
  void Run() override {
    size_t largest = 0;
    for (size_t i = begin_; i < end_; ++i) largest = std::max(largest, groups_[in_order_[i]].bytes);
    std::unique_ptr<char[]> scratch(new char[largest + 1]);
    std::vector<std::string_view> lines;
    for (size_t i = begin_; i < end_; ++i) {
      const Group& group = groups_[in_order_[i]];
      const size_t n = group.lines;
      std::string_view* first = placed_ + group.first_line;
      // The group's lines as the copy laid them out, one behind the other in the list's order.
      lines.resize(n);
      size_t at = 0;
      for (size_t k = 0; k < n; ++k) {
        lines[k] = std::string_view(group.first_byte + at, lengths_[group.first_line + k]);
        at += lines[k].size();
      }
      if (n < 2) {
        std::copy(lines.begin(), lines.end(), first);
        continue;
      }
      const std::vector<uint32_t> order = OrdinalOrder(lines.data(), n);
      at = 0;
      for (size_t k = 0; k < n; ++k) {
        const std::string_view line = lines[order[k]];
        std::memcpy(scratch.get() + at, line.data(), line.size());
        first[k] = std::string_view(group.first_byte + at, line.size());
        at += line.size();
      }
      std::memcpy(group.first_byte, scratch.get(), at);
    }
  }

 private:
  const std::vector<Group>& groups_;
  const std::vector<uint32_t>& in_order_;
  const uint32_t* const lengths_;  // each line's length, as the copy laid them out
  std::string_view* const placed_;
  size_t begin_ = 0, end_ = 0;
};

}  // namespace

bool SortByTables(std::vector<std::string_view>& views, size_t first, const SharedBytes& read, SideWork* side,
                  SharedBytes& sorted) {
  const std::string_view* const lines = views.data() + first;
  const size_t count = views.size() - first;
  // Every two prefixes that end at a second dot are either equal or neither begins the
  // other, so two lines of different groups order as their prefixes do, and two lines of
  // one group as the rest of them.
  std::vector<uint32_t> group_of(count);
  std::vector<Group> groups;
  FirstMatchIndex index;
  auto prefix_of = [&groups](int g) { return groups[static_cast<size_t>(g)].prefix; };
  size_t last = 0;
  {
    // The list's pages go as this pass leaves them; the copy below reads them again.
    PagesBehind grouping(read);
    for (size_t i = 0; i < count; ++i) {
      grouping.Passed(lines[i].data());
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

  std::unique_ptr<char[]> text(new char[byte_at + 1]);
  PrepareToWrite(text.get(), byte_at);
  for (Group& group : groups) {
    group.first_line = group.next_line;
    group.first_byte = text.get() + group.next_byte;
  }
  // The copy notes only the lines' lengths: the views of the list are let go before those of
  // the sorted text are made, so the two are never held at once.
  std::vector<uint32_t> lengths(count);
  {
    PagesBehind copying(read);
    for (size_t i = 0; i < count; ++i) {
      Group& group = groups[group_of[i]];
      const std::string_view line = lines[i];
      copying.Passed(line.data());
      std::memcpy(text.get() + group.next_byte, line.data(), line.size());
      lengths[group.next_line++] = static_cast<uint32_t>(line.size());
      group.next_byte += line.size();
    }
  }
  std::vector<uint32_t>().swap(group_of);
  std::vector<std::string_view>().swap(views);
  views.resize(first + count);
  std::string_view* const placed = views.data() + first;

  // Each group is small enough to be sorted where it lies; the groups of the second half of
  // the lines go to the side work, where it runs alongside.
  GroupSorter front(groups, in_order, lengths.data(), placed), back(groups, in_order, lengths.data(), placed);
  size_t split = in_order.size(), lines_before = 0;
  bool started = false;
  if (side != nullptr && side->Alongside() && count >= static_cast<size_t>(side->LinesWorthATask())) {
    for (split = 0; split < in_order.size() && 2 * lines_before < count; ++split) lines_before += groups[in_order[split]].lines;
    if (split < in_order.size()) {
      back.Take(split, in_order.size());
      side->Start(back);
      started = true;
    }
  }
  front.Take(0, split);
  front.Run();
  if (started) side->Wait(back);
  sorted = std::make_shared<const OwnedBytes>(std::move(text), byte_at);
  return true;
}

}  // namespace lfx
