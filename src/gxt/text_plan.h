// Where a table's texts go when it is written. The texts it still holds from its file keep
// their order there and their sharing (rows on one text, rows into the middle of a text):
// the stretches of the file's text data that they cover go out one behind the other, and
// nothing else of it. The other texts follow in the order the caller gives, key order.
#pragma once
#include <cstdint>
#include <vector>

#include "store/table_store.h"

namespace lfx {

// A row whose text is not one the file's stretches hold yet.
constexpr uint32_t kUnplaced = 0xFFFFFFFFu;

// An entry as the writer sorts it: by `order` (its key's order number, or where its text
// stands in the file), carrying `at` along.
struct OrderedEntry {
  uint64_t order;
  uint32_t at;
  int32_t entry;
};
// A stable sort by order; one for every sort of the writer, which keeps the Windows program
// small.
void SortByOrder(std::vector<OrderedEntry>& items);

class TextPlan {
 public:
  struct Stretch {
    uint32_t from, to;  // in the file's text data
  };

  void Make(const TTable& table);
  // Only as_it_stands() and text_bytes(), and quicker: for a block's size ahead of writing.
  void Measure(const TTable& table);

  // Nothing of the table changed, its rows are in key order, and its block holds nothing a
  // writer would leave out: the block goes out as it stands in the file.
  bool as_it_stands() const { return as_it_stands_; }
  // The length of the table's text data as written.
  int64_t text_bytes() const { return kept_bytes_ + other_bytes_; }
  // Where the stretches end and the other texts begin.
  int64_t kept_bytes() const { return kept_bytes_; }
  // A row for each entry, in entry order: its key's order number, and its text's offset as
  // written or kUnplaced. The writer sorts them into key order.
  std::vector<OrderedEntry>& rows() { return rows_; }
  const std::vector<Stretch>& stretches() const { return stretches_; }

 private:
  // Texts that do not stand in row order in the file: sorted into the file's order first.
  void MakeInFileOrder(const TTable& table);

  bool as_it_stands_ = false;
  int64_t kept_bytes_ = 0, other_bytes_ = 0;
  std::vector<OrderedEntry> rows_;
  std::vector<Stretch> stretches_;
  std::vector<OrderedEntry> kept_;  // order: where a text begins, at: where it ends
};

}  // namespace lfx
