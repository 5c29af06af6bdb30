#include "skr/patch_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "skr/line_order.h"
#include "skr/table_groups.h"
#include "system/memory_hint.h"

#include "base/simd.h"
#if LFX_SSE2
#include <emmintrin.h>
#endif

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

// Hands each line of all[start, end) to `take` (its bytes and their length); true when a zero
// byte ended the text there. `end` is the text's end or the start of a line.
template <typename Take>
bool SplitLines(std::string_view all, size_t start, size_t end, Take& take) {
  while (start < end) {
    size_t stop = start;
#if LFX_SSE2
    // Sixteen bytes at a time up to the ones that hold the line's end, then right onto it.
    for (; stop + 16 <= end; stop += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(all.data() + stop));
      const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                        _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
      const int found = _mm_movemask_epi8(ends);
      if (found != 0) {
        stop += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
        break;
      }
    }
#endif
    // Eight bytes at a time up to the word that holds the line's end: lines are long.
    for (uint64_t word; stop + 8 <= end; stop += 8) {
      std::memcpy(&word, all.data() + stop, 8);
      if (HoldsLineEnd(word)) break;
    }
    while (stop < end && all[stop] != '\r' && all[stop] != '\n' && all[stop] != '\0') ++stop;
    if (stop < end && all[stop] == '\0') {
      if (stop > start) take(all.data() + start, stop - start);
      return true;
    }
    take(all.data() + start, stop - start);
    if (stop == end) break;
    bool crlf = all[stop] == '\r' && stop + 1 < end && all[stop + 1] == '\n';
    start = stop + (crlf ? 2 : 1);
  }
  return false;
}

// Where the split puts the lines it finds: at the end of a vector, from a place on, or only
// counted. One kind for all three keeps one copy of the split in the program.
struct LineSink {
  void operator()(const char* data, size_t size) {
    if (grown != nullptr) {
      grown->emplace_back(data, size);
    } else if (out != nullptr) {
      out[count] = std::string_view(data, size);
    }
    ++count;
  }
  std::vector<std::string_view>* grown = nullptr;
  std::string_view* out = nullptr;
  size_t count = 0;
};

// One stretch of a large list, split on a thread of its own: first its lines are counted,
// then they are laid out from `out` on, so the views are never held twice.
class SplitStretch : public SideTask {
 public:
  void Run() override {
    LineSink sink;
    sink.out = out;
    const bool zero = SplitLines(all, begin, end, sink);
    if (out == nullptr) {
      lines = sink.count;
      ended = zero;
    }
  }
  std::string_view all;
  size_t begin = 0, end = 0;
  size_t lines = 0;
  bool ended = false;  // by a zero byte: the stretches behind it hold no lines
  std::string_view* out = nullptr;
};

// Splits `all` into stretches that start at a line's start, about equal; none has lines behind
// a zero byte, where the text ends: those left over are empty, at the text's end.
[[gnu::cold]] void PlanSplit(std::string_view all, std::vector<SplitStretch>& stretches) {
  const size_t parts = stretches.size();
  size_t used = 1;
  for (SplitStretch& stretch : stretches) {
    stretch.all = all;
    stretch.begin = stretch.end = all.size();
  }
  stretches[0].begin = 0;
  for (size_t k = 1; k < parts; ++k) {
    size_t at = std::max(all.size() * k / parts, stretches[used - 1].begin);
    while (at < all.size() && all[at] != '\r' && all[at] != '\n' && all[at] != '\0') ++at;
    if (at >= all.size() || all[at] == '\0') break;
    at += all[at] == '\r' && at + 1 < all.size() && all[at + 1] == '\n' ? 2 : 1;
    stretches[used - 1].end = at;
    stretches[used++].begin = at;
  }
}

}  // namespace

void PatchList::SetText(SharedBytes text, SideWork* side, size_t split_from) {
  text_ = std::move(text);
  inserted_.clear();
  lines_.clear();
  const std::string_view all = *text_;
  // Room in front for the option lines a run inserts behind the header.
  constexpr size_t kRoomInFront = 8;
  lines_.resize(kRoomInFront);
  first_ = kRoomInFront;
  if (HelpersOf(side) == 0 || all.size() < split_from) {
    // Lines of lists run to dozens of bytes: room up front spares a large list its regrowing.
    lines_.reserve(all.size() / 48 + kRoomInFront + 4);
    LineSink sink;
    sink.grown = &lines_;
    SplitLines(all, 0, all.size(), sink);
    return;
  }
  std::vector<SplitStretch> stretches(1 + static_cast<size_t>(HelpersOf(side)));
  PlanSplit(all, stretches);
  RunTogether(side, stretches);
  size_t count = kRoomInFront;
  bool ended = false;
  for (SplitStretch& stretch : stretches) {
    // Behind a zero byte the text has ended: the stretches there lay nothing out.
    if (ended) stretch.begin = stretch.end = stretch.lines = 0;
    count += stretch.lines;
    ended = ended || stretch.ended;
  }
  lines_.resize(count);
  std::string_view* at = lines_.data() + kRoomInFront;
  for (SplitStretch& stretch : stretches) {
    stretch.out = at;
    at += stretch.lines;
  }
  RunTogether(side, stretches);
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

void PatchList::Sort(SideWork* side, int group_from) {
  std::string_view* const lines = lines_.data() + first_;
  const size_t n = lines_.size() - first_;
  if (n < 2) return;
  // Most long lists name a file and a table on every line: they are sorted table by table.
  SharedBytes grouped;
  if (n >= static_cast<size_t>(group_from) && SortByTables(lines_, first_, text_, side, grouped)) {
    text_ = std::move(grouped);
    inserted_.clear();
    return;
  }
  std::vector<uint32_t> order = OrdinalOrder(lines, n);
  // The sorted lines go into one text of their own, so a run reads them front to back.
  size_t size = 0;
  for (std::string_view line : Views()) size += line.size();
  std::string sorted;
  sorted.reserve(size);
  PrepareToWrite(&sorted[0], size);
  // The lines come from all over the text: ask early for the views a few steps ahead, and
  // for the lines behind the views already asked for. Each place in `order` then keeps the
  // length of its line for the views below.
  for (size_t i = 0; i < n; ++i) {
    if (i + 32 < n) __builtin_prefetch(&lines[order[i + 32]]);
    if (i + 16 < n) __builtin_prefetch(lines[order[i + 16]].data());
    const std::string_view line = lines[order[i]];
    sorted.append(line.data(), line.size());
    order[i] = static_cast<uint32_t>(line.size());
  }
  SharedBytes text = ShareBytes(std::move(sorted));
  // The old views are not needed any more either: the new ones take their places in order.
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) {
    lines[i] = std::string_view(text->data() + at, order[i]);
    at += order[i];
  }
  text_ = std::move(text);
  inserted_.clear();
}

void PatchList::ForgetLines(size_t begin, size_t end) {
  if (begin >= end || end > static_cast<size_t>(Count())) return;
  DiscardContents(lines_.data() + first_ + begin, (end - begin) * sizeof(std::string_view));
}

void PatchList::Release() {
  std::vector<std::string_view>().swap(lines_);
  first_ = 0;
  text_.reset();
  inserted_.clear();
}

std::vector<SharedBytes> PatchList::Buffers() const {
  std::vector<SharedBytes> buffers = inserted_;
  if (text_) buffers.push_back(text_);
  return buffers;
}

}  // namespace lfx
