#include "skr/table_groups.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "skr/line_order.h"
#include "store/first_match_index.h"
#include "system/memory_hint.h"

namespace lfx {
namespace {

struct Group {
  std::string_view prefix;  // the lines' bytes up to and with the second dot
  size_t lines = 0;
  size_t bytes = 0;
  size_t first_line = 0;  // where the group's lines begin once they are copied
  size_t first_at = 0;    // and its bytes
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

// The group of `prefix` among `groups`, a new one at their end if none has it. Lines change
// their group seldom: this is the way off the common path.
[[gnu::cold]] size_t GroupOf(std::string_view prefix, std::vector<Group>& groups, FirstMatchIndex& index) {
  auto prefix_of = [&groups](int g) { return groups[static_cast<size_t>(g)].prefix; };
  int g = index.Find(prefix, prefix_of);
  if (g < 0) {
    g = static_cast<int>(groups.size());
    groups.push_back(Group{prefix});
    index.Add(prefix, g, prefix_of);
  }
  return static_cast<size_t>(g);
}

// One stretch of the list's lines, which each pass below reads on its own beside the other
// stretches: first gathering its lines by prefix into groups of its own, numbered as the
// stretch meets them, then copying them to their groups' places in the sorted text.
class Stretch : public SideTask {
 public:
  void Run() override {
    if (copying) {
      Copy();
    } else {
      Gather();
    }
  }

  const std::string_view* lines = nullptr;
  const SharedBytes* read = nullptr;
  uint32_t* group_of = nullptr;  // per line: the stretch's group
  char* text = nullptr;          // the sorted text, and each line's length in it
  uint32_t* lengths = nullptr;
  bool copying = false;
  size_t begin = 0, end = 0;
  // The stretch's part of `read`, whose pages each pass gives back behind it, and its share
  // of the sorted text, made ready for writing.
  size_t read_from = 0, read_to = 0;
  size_t prepare_from = 0, prepare_to = 0;
  std::vector<Group> groups;
  bool all_grouped = false;
  // Per group of the stretch: the group the whole list knows it as, and where the copy puts
  // the stretch's next line of it.
  std::vector<uint32_t> whole_group;
  std::vector<size_t> next_line, next_byte;

 private:
  // False, with the stretch's lines not all gathered, at the first line with fewer than two dots.
  void Gather() {
    FirstMatchIndex index;
    size_t last = 0;
    // The list's pages go as this pass leaves them; the copy reads them again.
    PagesBehind grouping(*read, read_from, read_to);
    for (size_t i = begin; i < end; ++i) {
      grouping.Passed(lines[i].data());
      const std::string_view prefix = TablePrefix(lines[i]);
      if (prefix.empty()) return;
      if (groups.empty() || groups[last].prefix != prefix) last = GroupOf(prefix, groups, index);
      group_of[i] = static_cast<uint32_t>(last);
      ++groups[last].lines;
      groups[last].bytes += lines[i].size();
    }
    all_grouped = true;
  }

  // Notes only the lines' lengths: the views of the list are let go before those of the
  // sorted text are made, so the two are never held at once.
  void Copy() {
    // The system hands out the new text's pages one by one; the threads together do so sooner.
    PrepareToWrite(text + prepare_from, prepare_to - prepare_from);
    PagesBehind passed(*read, read_from, read_to);
    for (size_t i = begin; i < end; ++i) {
      const uint32_t g = group_of[i];
      const std::string_view line = lines[i];
      passed.Passed(line.data());
      std::memcpy(text + next_byte[g], line.data(), line.size());
      lengths[next_line[g]++] = static_cast<uint32_t>(line.size());
      next_byte[g] += line.size();
    }
  }
};

// Splits the lines into `stretches` of about equal counts.
[[gnu::cold]] void PlanStretches(const std::string_view* lines, size_t count, const SharedBytes& read,
                                 uint32_t* group_of, std::vector<Stretch>& stretches) {
  const size_t parts = stretches.size();
  for (size_t p = 0; p < parts; ++p) {
    Stretch& stretch = stretches[p];
    stretch.lines = lines;
    stretch.read = &read;
    stretch.group_of = group_of;
    stretch.begin = count * p / parts;
    stretch.end = count * (p + 1) / parts;
    // Lines the run inserted lie elsewhere; the list's own lie in `read` in order.
    constexpr size_t kNowhere = std::string_view::npos;
    for (size_t i = stretch.begin; read && i < stretch.end; ++i) {
      const size_t offset = OffsetIn(*read, lines[i]);
      if (offset != kNowhere) {
        stretch.read_from = offset;
        break;
      }
    }
    stretch.read_to = stretch.read_from;
    for (size_t i = stretch.end; read && i > stretch.begin; --i) {
      const size_t offset = OffsetIn(*read, lines[i - 1]);
      if (offset != kNowhere) {
        stretch.read_to = offset + lines[i - 1].size();
        break;
      }
    }
  }
}

// The stretches' groups become the list's, met in the list's order, and each stretch learns
// where its lines of each group go: within a group the earlier stretches' lines come first,
// so lines alike keep their order. `in_order` is the groups in the order of their prefixes;
// the sorted text's length comes back.
[[gnu::cold]] size_t PlaceGroups(std::vector<Stretch>& stretches, std::vector<Group>& groups,
                                 std::vector<uint32_t>& in_order) {
  FirstMatchIndex index;
  for (Stretch& stretch : stretches) {
    for (const Group& part : stretch.groups) {
      const size_t g = GroupOf(part.prefix, groups, index);
      stretch.whole_group.push_back(static_cast<uint32_t>(g));
      groups[g].lines += part.lines;
      groups[g].bytes += part.bytes;
    }
  }
  std::vector<std::string_view> prefixes;
  for (const Group& group : groups) prefixes.push_back(group.prefix);
  in_order = OrdinalOrder(prefixes.data(), prefixes.size());
  std::vector<size_t> next_line(groups.size()), next_byte(groups.size());
  size_t line_at = 0, byte_at = 0;
  for (uint32_t g : in_order) {
    next_line[g] = groups[g].first_line = line_at;
    next_byte[g] = groups[g].first_at = byte_at;
    line_at += groups[g].lines;
    byte_at += groups[g].bytes;
  }
  for (Stretch& stretch : stretches) {
    for (size_t k = 0; k < stretch.groups.size(); ++k) {
      const uint32_t g = stretch.whole_group[k];
      stretch.next_line.push_back(next_line[g]);
      stretch.next_byte.push_back(next_byte[g]);
      next_line[g] += stretch.groups[k].lines;
      next_byte[g] += stretch.groups[k].bytes;
    }
  }
  return byte_at;
}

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
  // Each pass splits the list into as many stretches as there are threads to read them.
  size_t parts = 1;
  if (HelpersOf(side) > 0 && count >= static_cast<size_t>(side->LinesWorthATask())) {
    parts += static_cast<size_t>(HelpersOf(side));
  }
  std::vector<Stretch> stretches(std::max<size_t>(1, std::min(parts, count)));
  parts = stretches.size();
  // Every two prefixes that end at a second dot are either equal or neither begins the
  // other, so two lines of different groups order as their prefixes do, and two lines of
  // one group as the rest of them.
  std::vector<uint32_t> group_of(count);
  PlanStretches(lines, count, read, group_of.data(), stretches);
  RunTogether(side, stretches);
  for (const Stretch& stretch : stretches) {
    if (!stretch.all_grouped) return false;
  }
  std::vector<Group> groups;
  std::vector<uint32_t> in_order;
  const size_t byte_at = PlaceGroups(stretches, groups, in_order);

  std::unique_ptr<char[]> text(new char[byte_at + 1]);
  for (uint32_t g : in_order) groups[g].first_byte = text.get() + groups[g].first_at;
  std::vector<uint32_t> lengths(count);
  for (size_t p = 0; p < parts; ++p) {
    Stretch& stretch = stretches[p];
    stretch.copying = true;
    stretch.text = text.get();
    stretch.lengths = lengths.data();
    stretch.prepare_from = byte_at * p / parts;
    stretch.prepare_to = byte_at * (p + 1) / parts;
  }
  RunTogether(side, stretches);
  std::vector<uint32_t>().swap(group_of);
  std::vector<std::string_view>().swap(views);
  views.resize(first + count);
  std::string_view* const placed = views.data() + first;

  // Each group is small enough to be sorted where it lies; the groups are shared out among
  // the threads by their lines.
  std::vector<GroupSorter> sorters(parts, GroupSorter(groups, in_order, lengths.data(), placed));
  size_t next_group = 0, lines_before = 0;
  for (size_t p = 0; p < parts; ++p) {
    const size_t begin = next_group;
    while (next_group < in_order.size() && (p + 1 == parts || lines_before < count * (p + 1) / parts)) {
      lines_before += groups[in_order[next_group]].lines;
      ++next_group;
    }
    sorters[p].Take(begin, next_group);
  }
  RunTogether(side, sorters);
  sorted = std::make_shared<const OwnedBytes>(std::move(text), byte_at);
  return true;
}

}  // namespace lfx
