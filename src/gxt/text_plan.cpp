#include "gxt/text_plan.h"

#include <algorithm>

#include "store/byte_order.h"

namespace lfx {
namespace {

bool RowsInKeyOrder(const TTable& table) {
  uint64_t last = 0;
  for (int j = 1; j <= table.Count; ++j) {
    const uint64_t order = OrderOfEightBytes(table.Entries[j].Key);
    if (order < last) return false;
    last = order;
  }
  return true;
}

}  // namespace

bool TextPlan::Lay(const Kept& text) {
  if (!stretches_.empty()) {
    Stretch& last = stretches_.back();
    if (text.from < last.from) return false;
    if (text.from <= last.to) {
      last.to = std::max(last.to, text.to);
      offsets_[static_cast<size_t>(text.entry - 1)] = static_cast<uint32_t>(kept_bytes_ + (text.from - last.from));
      return true;
    }
    kept_bytes_ += last.to - last.from;
  }
  stretches_.push_back(Stretch{text.from, text.to});
  offsets_[static_cast<size_t>(text.entry - 1)] = static_cast<uint32_t>(kept_bytes_);
  return true;
}

void TextPlan::Make(const TTable& table) {
  const int count = table.Count;
  offsets_.assign(static_cast<size_t>(count), kUnplaced);
  stretches_.clear();
  kept_bytes_ = 0;
  other_bytes_ = 0;
  // The file's texts mostly stand in row order: laid out as they come, unless one turns up
  // before the stretch it belongs to.
  bool in_order = true;
  for (int j = 1; j <= count; ++j) {
    const int64_t bytes = 2 * (static_cast<int64_t>(table.Entries[j].Value.size()) + 1);
    uint32_t offset;
    if (!HoldsFileText(table, j, offset)) {
      other_bytes_ += bytes;
    } else if (in_order) {
      in_order = Lay(Kept{offset, static_cast<uint32_t>(offset + bytes), j});
    }
  }
  if (!in_order) {
    kept_.clear();
    for (int j = 1; j <= count; ++j) {
      uint32_t offset;
      if (HoldsFileText(table, j, offset)) {
        kept_.push_back(Kept{offset, static_cast<uint32_t>(offset + 2 * (table.Entries[j].Value.size() + 1)), j});
      }
    }
    std::stable_sort(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) { return a.from < b.from; });
    stretches_.clear();
    kept_bytes_ = 0;
    for (const Kept& text : kept_) Lay(text);
  }
  if (!stretches_.empty()) kept_bytes_ += stretches_.back().to - stretches_.back().from;
  as_it_stands_ = table.File.whole && count == table.File.entries && other_bytes_ == 0 && RowsInKeyOrder(table);
}

}  // namespace lfx
