#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>
#include "base/simd.h"
#if LFX_SSE2
#include <emmintrin.h>
#endif

#include "gxt/gxt_format.h"
#include "gxt/text_plan.h"
#include "store/byte_order.h"

namespace lfx {
namespace {

// Eight 8-bit characters as sixteen bytes of 16-bit units, low byte first, high byte 0.
void Widen8(const unsigned char* in, char* out) {
  uint64_t bytes;
  std::memcpy(&bytes, in, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  bytes = __builtin_bswap64(bytes);
#endif
  uint64_t halves[2];
  for (int half = 0; half < 2; ++half) {
    // Four characters 16 bits apart, then each pair of them: character i ends up at byte 2i.
    uint64_t v = half == 0 ? bytes & 0xFFFFFFFFu : bytes >> 32;
    v = (v | v << 16) & 0x0000FFFF0000FFFFull;
    v = (v | v << 8) & 0x00FF00FF00FF00FFull;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    halves[half] = v;
  }
  std::memcpy(out, halves, 16);
}

// Collects small pieces and hands them on in large ones: in order, or by place from `place`
// on to a sink that takes bytes so.
class BufferedSink {
 public:
  explicit BufferedSink(ByteSink& out, int64_t place = -1) : out_(out), place_(place) { TakeRoom(); }
  ~BufferedSink() { Hand(false); }
  BufferedSink(const BufferedSink&) = delete;
  BufferedSink& operator=(const BufferedSink&) = delete;
  // In order, large pieces (a table's texts that a list left alone) fill the buffer in turn
  // like the small ones: writes of the buffer's size, never one huge write. By place, a large
  // piece goes from where it lies straight to its place, without a copy through the buffer.
  void Put(const char* data, size_t size) {
    if (place_ >= 0 && size >= kSize / 4) return PutAtOnce(data, size);
    while (size > 0) {
      if (used_ == kSize) Flush();
      const size_t now = std::min(size, kSize - used_);
      std::memcpy(buffer_ + used_, data, now);
      used_ += now;
      data += now;
      size -= now;
    }
  }
  void Put(const std::string& data) { Put(data.data(), data.size()); }
  // Room for `size` bytes (at most kSize) in the buffer, which the caller fills.
  char* Room(size_t size) {
    if (used_ + size > kSize) Flush();
    char* room = buffer_ + used_;
    used_ += size;
    return room;
  }
  static constexpr size_t kSize = 1 << 20;
  void PutInt32(int64_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
    Put(bytes, 4);
  }
  void PutShortName(std::string_view name) {
    char bytes[8] = {};
    std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), 8));
    Put(bytes, 8);
  }
  // A text and its terminating zero unit; a long text goes in pieces that fit the buffer.
  void PutText(const TextSpan& text) {
    for (uint32_t done = 0; done < text.size();) {
      uint32_t count = std::min<uint32_t>(text.size() - done, kSize / 4);
      PutUnits(text, done, count);
      done += count;
    }
    Put("\0\0", 2);
  }
  void Flush() {
    if (used_ > 0) Hand(true);
  }

 private:
  // The sink's own room where it lends one that holds the buffer, so nothing is copied on
  // the way; else a buffer of this one's.
  void TakeRoom() {
    size_t size = 0;
    char* room = place_ < 0 ? out_.LendRoom(size) : nullptr;
    lent_ = room != nullptr && size >= kSize;
    if (room != nullptr && !lent_) out_.PutLent(0);
    if (lent_) {
      buffer_ = room;
      return;
    }
    if (!own_) own_.reset(new char[kSize]);
    buffer_ = own_.get();
  }
  // What the buffer holds goes on; with `more`, into a room for the bytes that follow.
  void Hand(bool more) {
    if (lent_) {
      out_.PutLent(used_);
      used_ = 0;
      if (more) TakeRoom();
      return;
    }
    if (used_ > 0) Send();
    used_ = 0;
  }

  [[gnu::noinline]] void PutAtOnce(const char* data, size_t size) {
    Flush();
    out_.PutAt(place_, data, size);
    place_ += static_cast<int64_t>(size);
  }
  // Once a megabyte: not worth a copy of its own at every call of Hand.
  [[gnu::noinline]] void Send() {
    if (place_ < 0) return out_.Put(buffer_, used_);
    out_.PutAt(place_, buffer_, used_);
    place_ += static_cast<int64_t>(used_);
  }

  void PutUnits(const TextSpan& text, uint32_t from, uint32_t count) {
    const size_t size = 2 * static_cast<size_t>(count);
    if (used_ + size > kSize) Flush();
    char* out = buffer_ + used_;
    used_ += size;
    if (text.wide()) {
      std::memcpy(out, text.bytes() + 2 * static_cast<size_t>(from), size);
      return;
    }
    // Eight-bit texts of a patch list: each character's code, high byte 0.
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text.bytes()) + from;
    uint32_t i = 0;
#if LFX_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
      const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(chars, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(chars, zero));
    }
#endif
    for (; i + 8 <= count; i += 8) Widen8(in + i, out + 2 * i);
    for (; i < count; ++i) {
      out[2 * i] = static_cast<char>(in[i]);
      out[2 * i + 1] = 0;
    }
  }

  ByteSink& out_;
  int64_t place_;           // where the next bytes go, or -1 in order
  char* buffer_ = nullptr;  // the room lent, or own_
  bool lent_ = false;
  std::unique_ptr<char[]> own_;
  size_t used_ = 0;
};

class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& bytes) : bytes_(bytes) {}
  void Put(const char* data, size_t size) override { bytes_.append(data, size); }
  void Expect(int64_t size) override { bytes_.reserve(bytes_.size() + static_cast<size_t>(size)); }

 private:
  std::string& bytes_;
};

// A table's block goes out as it stands in its file when nothing of it changed and it begins
// with its name exactly where this layout puts one.
bool CopiedAsItStands(const TTable& table, const TextPlan& plan, bool named) {
  return plan.as_it_stands() && table.File.rows == (named ? 16u : 8u);
}

int64_t BlockSize(const TTable& table, const TextPlan& plan, bool named) {
  if (CopiedAsItStands(table, plan, named)) return static_cast<int64_t>(table.File.bytes.size());
  return (named ? 8 : 0) + 16 + 12 * static_cast<int64_t>(table.Count) + plan.text_bytes();
}

// The texts that the file's stretches do not hold, in entry order: their offsets, and which
// entries they are.
void PlaceInEntryOrder(const TTable& table, TextPlan& plan, std::vector<int32_t>& entries) {
  int64_t next = plan.kept_bytes();
  entries.clear();
  for (OrderedEntry& row : plan.rows()) {
    if (row.at != kUnplaced) continue;
    row.at = static_cast<uint32_t>(next);
    next += 2 * (static_cast<int64_t>(table.Entries[row.entry].Value().size()) + 1);
    entries.push_back(row.entry);
  }
}

// The games binary-search the key rows, so they go out in key order.
void PutKeyBlock(BufferedSink& out, const TTable& table, TextPlan& plan, bool in_entry_order = false) {
  const int count = table.Count;
  std::vector<OrderedEntry>& rows = plan.rows();
  std::vector<int32_t> placed;
  if (in_entry_order) PlaceInEntryOrder(table, plan, placed);
  SortByOrder(rows);
  out.Put("TKEY", 4);
  out.PutInt32(12 * static_cast<int64_t>(count));
  // A row is its text's offset and the key's eight bytes, which its order number holds. The
  // texts that the file's stretches do not hold follow them in key order.
  int64_t next = plan.kept_bytes();
  constexpr size_t kRowsAtOnce = BufferedSink::kSize / 12;
  for (size_t done = 0; done < rows.size();) {
    const size_t now = std::min(kRowsAtOnce, rows.size() - done);
    char* at = out.Room(12 * now);
    for (size_t i = done; i < done + now; ++i, at += 12) {
      uint32_t text_offset = rows[i].at;
      if (text_offset == kUnplaced) {
        text_offset = static_cast<uint32_t>(next);
        next += 2 * (static_cast<int64_t>(table.Entries[rows[i].entry].Value().size()) + 1);
      }
      for (int b = 0; b < 4; ++b) at[b] = static_cast<char>(text_offset >> (8 * b));
      BytesOfOrder(rows[i].order, at + 4);
    }
    done += now;
  }
  out.Put("TDAT", 4);
  out.PutInt32(plan.text_bytes());
  const char* file_texts = table.File.bytes.data() + table.File.texts;
  for (const TextPlan::Stretch& stretch : plan.stretches()) out.Put(file_texts + stretch.from, stretch.to - stretch.from);
  for (const int32_t entry : placed) out.PutText(table.Entries[entry].Value());
  for (const OrderedEntry& row : rows) {
    if (row.at == kUnplaced) out.PutText(table.Entries[row.entry].Value());
  }
}

void PutBlock(BufferedSink& out, const TTable& table, TextPlan& plan, bool named, bool in_entry_order) {
  if (CopiedAsItStands(table, plan, named)) return out.Put(table.File.bytes.data(), table.File.bytes.size());
  // The name in front of the block as the file had it, bytes behind its zero included.
  if (named && table.File.rows == 16 && table.File.entries > 0) out.Put(table.File.bytes.data(), 8);
  else if (named) out.PutShortName(table.Name);
  PutKeyBlock(out, table, plan, in_entry_order);
}

// The padding behind a block: fewer than four zeros.
void PutZeros(BufferedSink& out, int64_t count) {
  if (count > 0) out.Put("\0\0\0", static_cast<size_t>(count));
}

}  // namespace

// Once a save, over at most 128 tables: built for size, like the other steps of the layout.
[[gnu::cold]] std::vector<int> VcTableOrder(const TableStore& store) {
  // The games take the first block behind the directory as MAIN, and the reader knows a
  // bare block by its name, so every MAIN goes out bare and the first of them leads.
  std::vector<int> order;
  int main_table = store.FindTable("MAIN");
  if (main_table >= 0) order.push_back(main_table);
  for (int t = 0; t < store.LoadedCount(); ++t) {
    if (t != main_table) order.push_back(t);
  }
  // The game takes the first row whose name begins the name it looks for, so a new table
  // goes in front of the first table whose name is a proper prefix of its own.
  for (int t = std::max(store.LoadedCount(), 0); t < store.TableCount(); ++t) {
    if (t == main_table) continue;
    const std::string& name = store.Table(t).Name;
    size_t at = order.size();
    for (size_t i = order.empty() ? 0 : 1; i < order.size(); ++i) {
      const std::string& held = store.Table(order[i]).Name;
      if (held.size() < name.size() && name.compare(0, held.size(), held) == 0) {
        at = i;
        break;
      }
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), t);
  }
  return order;
}

namespace {

bool Named(const TTable& table) { return table.Name != "MAIN"; }

// Where each table's block begins, in `order`; the last element is the file's size. Behind
// each block, padding where the file had it.
std::vector<int64_t> BlockPositions(const TableStore& store, const std::vector<int>& order, bool keep,
                                    DecodeBudget& budget) {
  std::vector<int64_t> positions;
  int64_t units[2 * kMaxTables];  // a table's units row by row and once a text
  TextPlan plan;
  int64_t position = 8 + 12 * static_cast<int64_t>(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const TTable& table = store.Table(order[i]);
    plan.Measure(table, keep);
    // The keys it read are read again when the table is written.
    store.UnloadTable(order[i]);
    positions.push_back(position);
    position += BlockSize(table, plan, Named(table));
    if (store.Layout().aligned && (i + 1 < order.size() || store.Layout().padded_end)) position = (position + 3) / 4 * 4;
    units[2 * i] = plan.units();
    units[2 * i + 1] = plan.distinct_units();
  }
  positions.push_back(position);
  budget = DecodeBudget(position);
  for (size_t i = 0; i < order.size(); ++i) budget.Charge(units[2 * i], units[2 * i + 1]);
  return positions;
}

// The file's texts stay where they stand, shared as they were, unless a reader would then
// refuse the file for decoding more than it holds (bytes that no row used, left out, may have
// kept a crafted file within that): then every text goes out on its own.
struct VcLayout {
  bool keep = true;
  std::vector<int64_t> positions;
};

VcLayout LayOut(const TableStore& store, const std::vector<int>& order) {
  VcLayout layout;
  DecodeBudget budget(0);
  layout.positions = BlockPositions(store, order, true, budget);
  if (budget.refused()) {
    layout.keep = false;
    layout.positions = BlockPositions(store, order, false, budget);
  }
  return layout;
}

int64_t SingleTableSize(const TableStore& store, TextPlan& plan) {
  if (store.TableCount() == 0) return 16;
  for (bool keep : {true, false}) {
    plan.Make(store.Table(0), keep);
    int64_t size = BlockSize(store.Table(0), plan, false);
    if (store.Layout().padded_end) size = (size + 3) / 4 * 4;
    DecodeBudget budget(size);
    budget.Charge(plan.units(), plan.distinct_units());
    if (!budget.refused() || !keep) return size;
  }
  return 0;
}

}  // namespace

namespace {

// The blocks of tables `first` to `last` - 1 in `order`, each with the padding behind it.
void PutBlocks(BufferedSink& out, const TableStore& store, const std::vector<int>& order, const VcLayout& layout,
               size_t first, size_t last) {
  TextPlan plan;
  for (size_t i = first; i < last; ++i) {
    const TTable& table = store.Table(order[i]);
    plan.Make(table, layout.keep);
    PutBlock(out, table, plan, Named(table), store.Layout().texts_in_entry_order);
    PutZeros(out, layout.positions[i + 1] - layout.positions[i] - BlockSize(table, plan, Named(table)));
    // Its texts are in the output's buffer or written by now.
    store.UnloadTable(order[i]);
  }
}

// A stretch of whole blocks, put where they stand in the file. Each task reads the store and
// makes its own plans and buffer: the stretches share nothing but the sink.
class BlocksAt : public SideTask {
 public:
  void Run() override {
    BufferedSink out(*sink, layout->positions[first]);
    PutBlocks(out, *store, *order, *layout, first, last);
  }
  ByteSink* sink = nullptr;
  const TableStore* store = nullptr;
  const std::vector<int>* order = nullptr;
  const VcLayout* layout = nullptr;
  size_t first = 0, last = 0;
};

void PutBlocksAt(ByteSink& sink, const TableStore& store, const std::vector<int>& order, const VcLayout& layout,
                 SideWork* side) {
  // A file takes one write at a time: beyond a few writers, another only waits for the file,
  // holding a buffer and its tables' pages of the file read (the same time, 4 MiB less on
  // the short-text workload's peak than six).
  constexpr size_t kMostWriters = 4;
  std::vector<BlocksAt> tasks(std::min({order.size(), kMostWriters, 1 + static_cast<size_t>(HelpersOf(side))}));
  const int64_t blocks_from = layout.positions[0], size = layout.positions.back() - blocks_from;
  size_t i = 0;
  for (size_t p = 0; p < tasks.size(); ++p) {
    tasks[p].sink = &sink;
    tasks[p].store = &store;
    tasks[p].order = &order;
    tasks[p].layout = &layout;
    tasks[p].first = i;
    // About as many bytes on each task, whole blocks each.
    const int64_t share = blocks_from + size * static_cast<int64_t>(p + 1) / static_cast<int64_t>(tasks.size());
    while (i < order.size() && (layout.positions[i] < share || p + 1 == tasks.size())) ++i;
    tasks[p].last = i;
  }
  RunTogether(side, tasks);
}

}  // namespace

[[gnu::cold]] int64_t GxtFileSize(const TableStore& store, bool is_vc) {
  TextPlan plan;
  if (!is_vc) return SingleTableSize(store, plan);
  return LayOut(store, VcTableOrder(store)).positions.back();
}

bool WriteGxt(const TableStore& store, bool is_vc, ByteSink& sink, std::string& error, SideWork* side) {
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  TextPlan plan;
  if (!is_vc) {
    const int64_t size = SingleTableSize(store, plan);
    if (size > kLimit) {
      error = "The file would grow beyond 2 GB.";
      return false;
    }
    sink.Expect(size);
    BufferedSink out(sink);
    if (store.TableCount() == 0) {
      TTable empty;
      empty.Entries.resize(1);
      plan.Make(empty);
      PutKeyBlock(out, empty, plan);
      return true;
    }
    PutBlock(out, store.Table(0), plan, false, store.Layout().texts_in_entry_order);
    PutZeros(out, size - BlockSize(store.Table(0), plan, false));
    return true;
  }

  const std::vector<int> order = VcTableOrder(store);
  const VcLayout layout = LayOut(store, order);
  const std::vector<int64_t>& positions = layout.positions;
  if (positions.back() > kLimit) {
    error = "The file would grow beyond 2 GB.";
    return false;
  }
  sink.Expect(positions.back());
  const bool by_place = HelpersOf(side) > 0 && positions.back() >= side->BytesWorthATask() && sink.TakesBytesAt();
  {
    BufferedSink out(sink, by_place ? 0 : -1);
    out.Put("TABL", 4);
    out.PutInt32(12 * static_cast<int64_t>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
      // A directory row keeps the bytes behind its name's zero, as an untouched block does.
      const TTable& table = store.Table(order[i]);
      if (table.File.directory_name) out.Put(table.File.directory_name, 8);
      else out.PutShortName(table.Name);
      out.PutInt32(positions[i]);
    }
    if (!by_place) PutBlocks(out, store, order, layout, 0, order.size());
  }
  if (by_place) PutBlocksAt(sink, store, order, layout, side);
  return true;
}

bool WriteGxt(const TableStore& store, bool is_vc, std::string& bytes, std::string& error) {
  bytes.clear();
  StringSink sink(bytes);
  return WriteGxt(store, is_vc, sink, error);
}

}  // namespace lfx
