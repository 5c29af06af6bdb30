// Where a table's texts go when it is written. The texts it still holds from its file keep
// their order there and their sharing (rows on one text, rows into the middle of a text):
// the stretches of the file's text data that they cover go out one behind the other, and
// nothing else of it. The other texts follow in the order the caller gives, key order.
#pragma once
#include <cstdint>
#include <vector>

#include "gxt/entry_sort.h"
#include "store/table_store.h"

namespace lfx {

// A row whose text is not one the file's stretches hold yet.
constexpr uint32_t kUnplaced = 0xFFFFFFFFu;

// What a reader decodes of a file's texts, table by table: it refuses a file whose texts
// would decode to more units than the file has bytes, and decodes a table's texts row by row
// while that fits, else each text once.
class DecodeBudget {
 public:
  explicit DecodeBudget(int64_t file_size) : left_(file_size) {}
  void Charge(int64_t units, int64_t distinct_units) {
    if (units <= left_) left_ -= units;
    else if (distinct_units <= left_) left_ -= distinct_units;
    else refused_ = true;
  }
  bool refused() const { return refused_; }

 private:
  int64_t left_;
  bool refused_ = false;
};

class TextPlan {
 public:
  struct Stretch {
    uint32_t from, to;  // in the file's text data
  };

  // With `keep` false no text of the file is kept: every text goes out on its own.
  void Make(const TTable& table, bool keep = true);
  // Only as_it_stands(), text_bytes() and the units, and quicker: for a block's size ahead of
  // writing.
  void Measure(const TTable& table, bool keep = true);

  // Nothing of the table changed, its rows are in key order, and its block holds nothing a
  // writer would leave out: the block goes out as it stands in the file.
  bool as_it_stands() const { return as_it_stands_; }
  // The length of the table's text data as written.
  int64_t text_bytes() const { return kept_bytes_ + other_bytes_; }
  // The units a reader decodes for the table's texts: row by row, and once for each text
  // however many rows share it.
  int64_t units() const { return units_; }
  int64_t distinct_units() const { return distinct_units_; }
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
  int64_t kept_bytes_ = 0, other_bytes_ = 0, units_ = 0, distinct_units_ = 0;
  std::vector<OrderedEntry> rows_;
  std::vector<Stretch> stretches_;
  std::vector<OrderedEntry> kept_;  // order: where a text begins, at: where it ends
};

}  // namespace lfx
