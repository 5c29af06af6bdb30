#include "author/imported_list.h"

#include <algorithm>

#include "skr/line_order.h"

namespace lfx {
namespace {

// A stretch of the list's lines, in the order of a run, put at its place in the file.
struct LinesAt : SideTask {
  const PoImport* import = nullptr;
  const std::vector<uint32_t>* order = nullptr;  // null: the lines as they lie
  size_t first = 0, last = 0;
  int64_t offset = 0;
  ByteSink* sink = nullptr;
  void Run() override {
    std::string piece;
    for (size_t at = first; at < last; ++at) {
      piece += import->lines[order ? (*order)[at] : at];
      piece += "\r\n";
      if (piece.size() >= (size_t{1} << 20) || at + 1 == last) {
        sink->PutAt(offset, piece.data(), piece.size());
        offset += static_cast<int64_t>(piece.size());
        piece.clear();
      }
    }
  }
};

// A file takes one write at a time: beyond a few writers, another only waits.
constexpr size_t kMostWriters = 4;

}  // namespace

bool ImportedList::Make(ByteSink& sink, std::string&) {
  const PoImport& import = import_;
  const std::string head = is_vc_ ? "950\r\nVC\r\n" : "950\r\nG3\r\n";
  int64_t size = static_cast<int64_t>(head.size());
  for (std::string_view line : import.lines) size += static_cast<int64_t>(line.size()) + 2;
  sink.Expect(size);
  // A PO file the program wrote has its entries in the order of the GXT file, whose keys are
  // sorted, and mostly its tables too: the parts' lines are then the list as they lie.
  const bool sorted = std::is_sorted(import.lines.begin(), import.lines.end());
  std::vector<uint32_t> order;
  if (!sorted) order = OrdinalOrder(import.lines.data(), import.lines.size());
  const std::vector<uint32_t>* in_order = sorted ? nullptr : &order;
  const int helpers = HelpersOf(side_);
  if (helpers > 0 && size >= side_->BytesWorthATask() && sink.TakesBytesAt()) {
    sink.PutAt(0, head.data(), head.size());
    std::vector<LinesAt> tasks(std::min(kMostWriters, static_cast<size_t>(helpers) + 1));
    int64_t offset = static_cast<int64_t>(head.size());
    for (size_t p = 0; p < tasks.size(); ++p) {
      LinesAt& task = tasks[p];
      task.import = &import;
      task.order = in_order;
      task.first = import.lines.size() * p / tasks.size();
      task.last = import.lines.size() * (p + 1) / tasks.size();
      task.offset = offset;
      task.sink = &sink;
      for (size_t at = task.first; at < task.last; ++at) {
        offset += static_cast<int64_t>(import.lines[in_order ? order[at] : at].size()) + 2;
      }
    }
    RunTogether(side_, tasks);
    return true;
  }
  sink.Put(head.data(), head.size());
  if (sorted) {
    for (const std::string& part : import.parts) sink.Put(part.data(), part.size());
    return true;
  }
  std::string piece;
  for (uint32_t i : order) {
    piece += import.lines[i];
    piece += "\r\n";
    if (piece.size() >= (size_t{1} << 20)) {
      sink.Put(piece.data(), piece.size());
      piece.clear();
    }
  }
  sink.Put(piece.data(), piece.size());
  return true;
}

}  // namespace lfx
