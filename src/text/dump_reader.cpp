#include "text/dump_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "base/simd.h"
#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "text/glyph_text.h"
#include "text/utf8.h"
#if LFX_SSE2
#include <emmintrin.h>
#endif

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

// What each byte of a text field asks of the reading: to be decoded (an escape; with --utf8,
// a byte of UTF-8 or an ASCII sign that the font draws as another), or a warning (a unit the
// font draws nothing for). A field of neither reads as its own bytes, a unit each.
class FieldBytes {
 public:
  static constexpr uint8_t kDecode = 1, kUndrawn = 2;
  FieldBytes(bool utf8, const GlyphTable& font) : font_(font) {
    for (int b = 0; b < 256; ++b) {
      const char16_t unit = static_cast<char16_t>(b);
      char32_t other;
      drawn_[b] = font.Draws(unit);
      classes_[b] = b == '\\' || (utf8 && (b >= 0x80 || font.CharacterOf(unit, other))) ? kDecode
                    : drawn_[b]                                                             ? 0
                                                                                            : kUndrawn;
    }
    plain_ascii_ = true;
    for (int b = 0x20; b < 0x7F; ++b) plain_ascii_ = plain_ascii_ && (b == '\\' || classes_[b] == 0);
  }
  uint8_t Of(std::string_view field) const {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(field.data());
    size_t i = 0;
    // Most fields are printable ASCII: many bytes at a time while they are.
    if (plain_ascii_) {
#if LFX_SSE2
      const __m128i below = _mm_set1_epi8(0x20 - 1), above = _mm_set1_epi8(0x7F), slash = _mm_set1_epi8('\\');
      for (; i + 16 <= field.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(chunk, below), _mm_cmplt_epi8(chunk, above));
        if (_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(chunk, slash), printable)) != 0xFFFF) break;
      }
#endif
      for (uint64_t word; i + 8 <= field.size() && (std::memcpy(&word, bytes + i, 8), PlainDumpBytes(word));) i += 8;
    }
    uint8_t seen = 0;
    for (; i < field.size(); ++i) seen |= classes_[bytes[i]];
    return seen;
  }
  bool Draws(char16_t unit) const { return unit < 256 ? drawn_[unit] : font_.Draws(unit); }
  const GlyphTable& font() const { return font_; }

 private:
  const GlyphTable& font_;
  uint8_t classes_[256];
  bool drawn_[256];
  bool plain_ascii_ = false;  // printable ASCII but the backslash asks for nothing
};

// A unit the font draws nothing for: the games show a blank, so gxt-make says where.
struct Undrawn {
  int line = 0;  // within the stretch, from 1
  int column = 0;
  char16_t unit = 0;
  bool looks_like_utf8 = false;  // read without --utf8, the bytes there are a UTF-8 letter
};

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
      // A zero byte would end the name there.
      if (std::memchr(line.data(), '\0', tab2)) {
        problem = "a table name or key holds a zero byte, which ends it in the file";
        return;
      }
      const std::string_view field = line.substr(tab2 + 1);
      const int first_column = static_cast<int>(tab2) + 2;
      TextSpan value;
      const uint8_t seen = bytes->Of(field);
      bool zero = false;
      if ((seen & FieldBytes::kDecode) == 0) {
        value = TextSpan::Narrow(field.data(), static_cast<uint32_t>(field.size()));
        zero = std::memchr(field.data(), '\0', field.size()) != nullptr;
        if (seen & FieldBytes::kUndrawn) NoteUndrawn(field, value, first_column);
      } else {
        const Utf8Result read = ReadDumpedText(field, glyphs, first_column, text);
        if (!read.ok) {
          problem = "column " + std::to_string(read.column) + ": " + read.message;
          return;
        }
        zero = text.find(u'\0') != Text::npos;
        value = decoded.Keep(text);
        NoteUndrawn(field, value, first_column);
      }
      // A zero unit ends a text in the file: what stands behind it would be lost.
      if (zero) {
        problem = "a text holds a zero unit, which ends it in the file";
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

  // The first unit of the line's text that the font does not draw, if any.
  void NoteUndrawn(std::string_view field, const TextSpan& value, int first_column) {
    for (uint32_t i = 0; i < value.size(); ++i) {
      if (bytes->Draws(value[i])) continue;
      if (++undrawn_lines > kUndrawnKept) return;
      Undrawn note;
      note.line = lines;
      note.column = DumpedColumnOf(field, glyphs, first_column, i);
      note.unit = value[i];
      const size_t at = static_cast<size_t>(note.column - first_column);
      size_t next = at;
      char32_t character;
      // Without --utf8 a column is a byte.
      note.looks_like_utf8 = !glyphs && static_cast<unsigned char>(field[at]) >= 0xC2 &&
                             NextUtf8(field, next, character) && next > at + 1;
      undrawn.push_back(note);
      return;
    }
  }
  static constexpr int kUndrawnKept = 10;

  const SharedBytes* input = nullptr;
  size_t begin = 0, end = 0;
  const FieldBytes* bytes = nullptr;
  const GlyphTable* glyphs = nullptr;  // with --utf8
  // What the stretch found: its lines (all of them, or up to the one with the problem), its
  // rows and their tables, and the problem.
  int lines = 0;
  std::vector<Row> rows;
  std::vector<TableRun> runs;
  DecodedTexts decoded;
  std::string problem;
  std::vector<Undrawn> undrawn;  // the first kUndrawnKept
  int undrawn_lines = 0;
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
  // The line that brings a limit of the game: the first of the table to blame, or for a file
  // too large the row that takes it beyond the limit (texts in the lines' order, all laid out
  // anew). Line 1 where no table is to blame (an empty input).
  int LineOfLimit(const TableStore& store, const GameLimit& limit) const {
    if (limit.table < 0 || static_cast<size_t>(limit.table) >= tables_.size()) return 1;
    const std::vector<int>& lines = tables_[limit.table].lines;
    if (!limit.size) return lines.empty() ? 1 : lines.front();
    const TTable& table = store.Table(limit.table);
    int64_t size = 16;
    for (int j = 1; j <= table.Count; ++j) {
      size += 12 + 2 * (static_cast<int64_t>(table.Entries[j].Value().size()) + 1);
      if (size > kG3MaxFileSize) return lines[static_cast<size_t>(j - 1)];
    }
    return lines.empty() ? 1 : lines.back();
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

// The first lines whose texts hold units the font does not draw, in the input's order, then
// how many more there are: a file of another font read without its table would warn at
// every line.
std::string UndrawnWarnings(const std::string& label, const std::vector<DumpStretch>& stretches,
                            const std::vector<int>& first_lines, const GlyphTable& font, bool utf8) {
  std::string out;
  int warned = 0, undrawn_lines = 0;
  for (size_t p = 0; p < stretches.size(); ++p) {
    undrawn_lines += stretches[p].undrawn_lines;
    for (const Undrawn& note : stretches[p].undrawn) {
      if (warned == DumpStretch::kUndrawnKept) break;
      ++warned;
      out += label + ":" + std::to_string(first_lines[p] + note.line) + ":" + std::to_string(note.column) +
             ": warning: " + CodeName(note.unit) + " is not drawn by " + font.name() + " (" +
             (note.looks_like_utf8 ? "the text looks like UTF-8, which --utf8 reads"
              : utf8               ? "the game shows nothing there"
                                   : "texts hold the games' glyph codes, not Latin-1") +
             ")\n";
    }
  }
  if (undrawn_lines > warned) {
    out += label + ": warning: " + std::to_string(undrawn_lines - warned) + " more lines hold units that " +
           font.name() + " does not draw\n";
  }
  return out;
}

}  // namespace

bool ReadDump(const SharedBytes& input, std::string_view lines, bool vc, const GlyphTable* glyphs, SideWork* side,
              const std::string& label, TableStore& store, DumpProblem& problem, std::string& warnings) {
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
  const GlyphTable european = GlyphTable::European(vc);
  const FieldBytes field_bytes(glyphs != nullptr, glyphs ? *glyphs : european);
  for (DumpStretch& stretch : stretches) {
    stretch.bytes = &field_bytes;
    stretch.glyphs = glyphs;
  }
  RunTogether(side, stretches);
  // Where each table's lines lie in the input.
  std::vector<std::pair<size_t, size_t>> spans;
  std::string_view last_table;
  int t = -1;
  int lines_before = 0;  // of the stretches taken so far
  std::vector<int> first_lines;  // of each stretch, less one
  for (DumpStretch& stretch : stretches) {
    first_lines.push_back(lines_before);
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
  // A file of no table does not load.
  if (store.TableCount() == 0) {
    problem.line = 0;
    problem.text = "no line gives a row, and a GXT file needs one";
    return false;
  }
  // The file as the games' makers laid it out: each table's texts in the order of its lines,
  // and in vice city's layout every block on a multiple of 4, zeros between.
  FileLayout layout;
  layout.aligned = layout.padded_end = vc;
  layout.texts_in_entry_order = true;
  store.SetLayout(layout);
  // What a patch run would refuse to save, at the line that brings it: the tables stand in
  // the lines' order.
  std::vector<int> order(static_cast<size_t>(store.TableCount()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  const GameLimit limit = FirstGameLimit(store, vc, LoadedShape(), order);
  if (!limit.reason.empty()) return refuse(key_lines.LineOfLimit(store, limit), "the file " + limit.reason);
  warnings = UndrawnWarnings(label, stretches, first_lines, field_bytes.font(), glyphs != nullptr);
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
