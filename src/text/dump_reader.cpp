#include "text/dump_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "gxt/game_limits.h"
#include "text/glyph_text.h"

namespace lfx {
namespace {

// Texts that had escapes or UTF-8 to decode, end to end in a few large buffers; each ends in
// a zero unit like the texts of a file. One stretch of the input has its own, which the store
// retains once the stretch's rows are its.
class DecodedTexts {
 public:
  TextSpan Keep(const Text& text) {
    const size_t size = 2 * text.size() + 2;
    if (!chunk_ || chunk_->bytes.size() - used_ < size) {
      chunk_ = std::make_shared<Chunk>(std::max(size, kChunk));
      chunks_.push_back(chunk_);
      used_ = 0;
    }
    char* at = &chunk_->bytes[used_];
    for (size_t i = 0; i < text.size(); ++i) {
      at[2 * i] = static_cast<char>(text[i] & 0xFF);
      at[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    used_ += size;  // the terminator is among the zeros the chunk began with
    return TextSpan::Wide(at, static_cast<uint32_t>(text.size()));
  }
  void GiveTo(TableStore& store) const {
    for (const SharedBytes& chunk : chunks_) store.Retain(chunk);
  }

 private:
  struct Chunk : ByteView {
    explicit Chunk(size_t size) : ByteView(std::string_view()), bytes(size, '\0') {
      static_cast<std::string_view&>(*this) = bytes;
    }
    std::string bytes;
  };
  static constexpr size_t kChunk = size_t{1} << 20;
  std::shared_ptr<Chunk> chunk_;
  std::vector<SharedBytes> chunks_;
  size_t used_ = 0;
};

// A field that reads as its own bytes, a unit each: no escape, and nothing for the glyph
// table to read.
bool Plain(std::string_view field, bool utf8) {
  if (std::memchr(field.data(), '\\', field.size())) return false;
  if (!utf8) return true;
  unsigned char high = 0;
  for (char c : field) high |= static_cast<unsigned char>(c);
  return high < 0x80;
}

// One stretch of the input, from a line's start to a line's end, read beside the others:
// each line split into its fields and its text decoded, until the stretch's first line with
// a problem. The rows then go into the store in the input's order, where the line numbers,
// the tables and the keys given twice are settled as a reading in one piece settles them.
class DumpStretch : public SideTask {
 public:
  struct Row {
    TData entry;
    int line = 0;  // within the stretch, from 1
    // The key does not come after the one of the row before, in the same table.
    bool descends = false;
  };
  // Rows of one table in a row, and the stretch of the input that holds their lines.
  struct TableRun {
    std::string_view table;
    size_t first_row = 0;
    size_t begin = 0, end = 0;  // of the input, the end behind the last line's line end
  };

  void Run() override {
    PagesBehind reading(*input, begin, end);
    const std::string_view all = **input;
    Text text;
    // Room for lines of 32 bytes: what shorter lines need beyond it comes as they come, and
    // what longer ones leave unused is never touched.
    rows.reserve((end - begin) / 32);
    size_t start = begin;
    while (start < end) {
      reading.Passed(all.data() + start);
      const char* newline = static_cast<const char*>(std::memchr(all.data() + start, '\n', end - start));
      const size_t line_end = newline ? static_cast<size_t>(newline - all.data()) : end;
      std::string_view line = all.substr(start, line_end - start);
      const size_t line_start = start;
      start = line_end + 1;
      ++lines;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty()) continue;
      const size_t tab1 = line.find('\t');
      const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
      if (tab2 == std::string::npos) {
        problem = "expected TABLE<TAB>KEY<TAB>TEXT";
        return;
      }
      const std::string_view table = line.substr(0, tab1);
      const std::string_view key = line.substr(tab1 + 1, tab2 - tab1 - 1);
      // A name of eight bytes fills its field in the file and has no end the games can find.
      if (table.empty() || table.size() > kLongestName || key.size() > kLongestName) {
        problem = key.size() > kLongestName ? "a key has at most 7 characters" : "a table name has 1 to 7 characters";
        return;
      }
      // A zero ends a name and a text in the file: what stands behind it would be lost, or
      // make a file that does not load. gxt-dump never prints one.
      // gta 3's layout is one key block, read as the table MAIN: rows of another table would
      // be written into it, or lost.
      if (!vc && table != "MAIN") {
        problem = "a gta 3 file holds one table, MAIN";
        return;
      }
      if (std::memchr(line.data(), '\0', tab2) != nullptr) {
        problem = "a table name or key holds a zero byte, which would end it in the file";
        return;
      }
      const std::string_view field = line.substr(tab2 + 1);
      TextSpan value;
      bool zero = false;
      if (Plain(field, utf8)) {
        value = TextSpan::Narrow(field.data(), static_cast<uint32_t>(field.size()));
        zero = std::memchr(field.data(), '\0', field.size()) != nullptr;
      } else {
        const Utf8Result read = ReadDumpedText(field, glyphs, static_cast<int>(tab2) + 2, text);
        if (!read.ok) {
          problem = "column " + std::to_string(read.column) + ": " + read.message;
          return;
        }
        zero = text.find(u'\0') != Text::npos;
        value = decoded.Keep(text);
      }
      if (zero) {
        problem = "a text holds a zero unit, which would end it in the file";
        return;
      }
      bool descends = false;
      if (runs.empty() || table != runs.back().table) {
        runs.push_back(TableRun{table, rows.size(), line_start, 0});
      } else {
        descends = !(rows.back().entry.Key() < key);
      }
      runs.back().end = std::min(start, all.size());
      rows.push_back(Row{TData{key, value}, lines, descends});
    }
  }

  const SharedBytes* input = nullptr;
  size_t begin = 0, end = 0;
  bool utf8 = false;
  bool vc = true;
  const GlyphTable* glyphs = nullptr;
  // What the stretch found: its lines (all of them, or up to the one with the problem), its
  // rows and their tables, and the problem.
  int lines = 0;
  std::vector<Row> rows;
  std::vector<TableRun> runs;
  DecodedTexts decoded;
  std::string problem;
};

// The stretches of `lines` (part of `input`) for the helpers of `side`, each from a line's start.
std::vector<DumpStretch> PlanStretches(const SharedBytes& input, std::string_view lines, SideWork* side) {
  // Each stretch is a megabyte or more: starting a thread costs less than reading that.
  constexpr size_t kStretch = size_t{1} << 20;
  const size_t parts = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(HelpersOf(side)) + 1,
                                                            lines.size() / kStretch));
  const size_t at = static_cast<size_t>(lines.data() - input->data());
  std::vector<DumpStretch> stretches(parts);
  size_t begin = at;
  for (size_t p = 0; p < parts; ++p) {
    size_t end = at + lines.size();
    if (p + 1 < parts) {
      // From its share's end, or from the stretch's start where a long line took it further.
      const size_t from = std::max(begin, at + lines.size() * (p + 1) / parts);
      const char* newline = static_cast<const char*>(std::memchr(input->data() + from, '\n', end - from));
      if (newline) end = static_cast<size_t>(newline - input->data()) + 1;
    }
    stretches[p].input = &input;
    stretches[p].begin = begin;
    stretches[p].end = std::max(begin, end);
    begin = stretches[p].end;
  }
  return stretches;
}

struct Repeat {
  int line = 0;
  int first = 0;  // the line of the key's first row
  int t = 0;
  std::string key;
};

// The games find one of two rows of a key, and which one depends on the sort: a key given
// twice in one table is refused. Found once the lines are read, or at the first line that
// fails otherwise, from the line each row came from: a dump keeps each table's keys in
// ascending order, which leaves nothing to sort.
class KeyLines {
 public:
  // Table t's last row, from `line`.
  void Add(const TableStore& store, int t, int line) {
    const TTable& entries = store.Table(t);
    Add(t, line, entries.Count > 1 && !(entries.Entries[entries.Count - 1].Key() < entries.Entries[entries.Count].Key()));
  }
  // Room for `count` more rows of table t.
  void Reserve(int t, size_t count) {
    std::vector<int>& lines = TableAt(t).lines;
    lines.reserve(lines.size() + count);
  }
  // The same where it is known whether its key comes after the one of the row before.
  void Add(int t, int line, bool descends) {
    Table& table = TableAt(t);
    if (descends) table.ascending = false;
    table.lines.push_back(line);
  }
  // The first line before `before` that gives a key its table already has. False when
  // there is none.
  bool FirstRepeat(const TableStore& store, int before, Repeat& repeat) const {
    repeat.line = before;
    for (int i = 0; i < static_cast<int>(tables_.size()); ++i) {
      if (tables_[i].ascending) continue;
      const TTable& table = store.Table(i);
      std::vector<int> rows(static_cast<size_t>(table.Count));
      for (int j = 0; j < table.Count; ++j) rows[j] = j + 1;
      std::sort(rows.begin(), rows.end(), [&table](int a, int b) {
        const std::string_view x = table.Entries[a].Key(), y = table.Entries[b].Key();
        return x < y || (x == y && a < b);
      });
      for (size_t k = 1; k < rows.size(); ++k) {
        if (table.Entries[rows[k]].Key() != table.Entries[rows[k - 1]].Key()) continue;
        // The second row of a run of equal keys comes right behind its first.
        const size_t run = k - 1;
        const int line = tables_[i].lines[rows[k] - 1];
        if (line < repeat.line) {
          repeat.line = line;
          repeat.first = tables_[i].lines[rows[run] - 1];
          repeat.t = i;
          repeat.key = std::string(table.Entries[rows[k]].Key());
        }
        while (k + 1 < rows.size() && table.Entries[rows[k + 1]].Key() == table.Entries[rows[run]].Key()) ++k;
      }
    }
    return repeat.line < before;
  }
  // The line of table t's row with `key`, or 0.
  int LineOf(const TableStore& store, int t, std::string_view key) const {
    const TTable& table = store.Table(t);
    for (int j = 1; j <= table.Count; ++j) {
      if (table.Entries[j].Key() == key) return tables_[t].lines[j - 1];
    }
    return 0;
  }

 private:
  struct Table {
    bool ascending = true;
    std::vector<int> lines;  // of the rows, in row order
  };
  Table& TableAt(int t) {
    if (static_cast<int>(tables_.size()) <= t) tables_.resize(static_cast<size_t>(t) + 1);
    return tables_[t];
  }

  std::vector<Table> tables_;
};

}  // namespace

bool ReadDump(const SharedBytes& input, std::string_view lines, bool vc, bool utf8, const GlyphTable* glyphs,
              SideWork* side, TableStore& store, DumpProblem& problem) {
  store.Retain(input);
  KeyLines key_lines;
  const auto report_repeat = [&](const Repeat& repeat) {
    problem.line = repeat.line;
    problem.text = "key " + repeat.key + " of table " + store.Table(repeat.t).Name + " is given twice, first on line " +
                   std::to_string(repeat.first);
    return false;
  };
  // The first line that fails ends the reading, unless a key given twice came before it.
  const auto refuse = [&](int line_number, const std::string& text) {
    Repeat repeat;
    if (key_lines.FirstRepeat(store, line_number, repeat)) return report_repeat(repeat);
    problem.line = line_number;
    problem.text = text;
    return false;
  };
  // The lines are split and their texts decoded on several threads, then taken in order.
  // The input's pages are given back as the reading passes them and once a table is written:
  // the texts read back the same from the page cache when the writer wants them, and the
  // input is never held whole.
  std::vector<DumpStretch> stretches = PlanStretches(input, lines, side);
  for (DumpStretch& stretch : stretches) {
    stretch.utf8 = utf8;
    stretch.vc = vc;
    stretch.glyphs = glyphs;
  }
  RunTogether(side, stretches);
  // Where each table's lines lie in the input.
  std::vector<std::pair<size_t, size_t>> spans;
  std::string_view last_table;
  int t = -1;
  int lines_before = 0;  // of the stretches taken so far
  for (DumpStretch& stretch : stretches) {
    stretch.decoded.GiveTo(store);
    for (size_t r = 0; r < stretch.runs.size(); ++r) {
      const DumpStretch::TableRun& run = stretch.runs[r];
      if (t < 0 || run.table != last_table) {
        t = store.FindTable(run.table);
        if (t < 0) t = store.AddTable(run.table);
        last_table = run.table;
      }
      if (t >= 0) {
        if (spans.size() <= static_cast<size_t>(t)) spans.resize(static_cast<size_t>(t) + 1, {run.begin, 0});
        spans[static_cast<size_t>(t)].first = std::min(spans[static_cast<size_t>(t)].first, run.begin);
        spans[static_cast<size_t>(t)].second = run.end;
      }
      const size_t run_end = r + 1 < stretch.runs.size() ? stretch.runs[r + 1].first_row : stretch.rows.size();
      if (t >= 0) {
        // The run's rows in one step: a table that grows row by row moves all of its rows
        // again and again. Where the table has no room left, it gets at least twice what it
        // had, so a table whose rows come in many short runs moves them only now and then.
        const size_t count = std::min(run_end - run.first_row, static_cast<size_t>(kMaxEntries));
        const std::vector<TData>& entries = store.Table(t).Entries;
        if (entries.size() + count > entries.capacity()) {
          const size_t room = std::max(count, 2 * entries.capacity() - entries.size());
          store.Reserve(t, room);
          key_lines.Reserve(t, room);
        }
        store.PrepareToAppend(t, count);
      }
      for (size_t k = run.first_row; k < run_end; ++k) {
        const DumpStretch::Row& row = stretch.rows[k];
        const int line_number = lines_before + row.line;
        const std::string_view key = row.entry.Key();
        // The key lies in the input, which the store keeps.
        if (t < 0 || !store.AppendRetainedEntry(t, key, row.entry.Value())) {
          // A row for a full table that repeats one of its keys is refused for the repeat.
          const int first = t < 0 ? 0 : key_lines.LineOf(store, t, key);
          Repeat repeat;
          if (first > 0 && !key_lines.FirstRepeat(store, line_number, repeat)) {
            repeat = Repeat{line_number, first, t, std::string(key)};
          }
          if (first > 0) return report_repeat(repeat);
          return refuse(line_number, "more tables or entries than a GXT file holds");
        }
        // The first row of a run follows the table's rows of an earlier run, if any.
        if (k == run.first_row) {
          key_lines.Add(store, t, line_number);
        } else {
          key_lines.Add(t, line_number, row.descends);
        }
      }
    }
    lines_before += stretch.lines;
    if (!stretch.problem.empty()) return refuse(lines_before, stretch.problem);
    std::vector<DumpStretch::Row>().swap(stretch.rows);
  }
  Repeat repeat;
  if (key_lines.FirstRepeat(store, lines_before + 1, repeat)) return report_repeat(repeat);
  // The readers refuse a file without it: the games look up every text behind MAIN.
  bool has_main = false;
  for (int k = 0; k < store.TableCount(); ++k) has_main = has_main || store.Table(k).Name == "MAIN";
  if (!has_main) {
    problem.line = 0;
    problem.text = "no line gives the table MAIN a row, and a GXT file needs it";
    return false;
  }
  // A table's block, as far as the writer knows, is the stretch of the input that holds its
  // lines: none of its rows is a row of a file read, and the writer gives the stretch back
  // once the table is written.
  for (size_t i = 0; i < spans.size(); ++i) {
    FileBlock block;
    block.bytes = std::string_view(input->data() + spans[i].first, std::min(spans[i].second, input->size()) - spans[i].first);
    store.SetFileBlock(static_cast<int>(i), block);
  }
  return true;
}

}  // namespace lfx
