// The fields of one entry line: FILE.TABLE.KEY=TEXT, with fields missing from the right.
#pragma once
#include <string_view>

namespace lfx {

struct EntryLine {
  bool has_file = false;
  bool has_table = false;
  bool has_key = false;
  // Views into the line.
  std::string_view file;
  std::string_view table;
  std::string_view key;
  std::string_view text;
};

EntryLine SplitEntryLine(std::string_view line);

// The fields a run applies, line after line: a line that lacks a field keeps the one that the
// line before it gave.
class CarriedFields {
 public:
  // Takes what `entry` gives. False while no line has named a GXT file: nothing is loaded
  // then, so nothing such a line changes is ever saved and the line is skipped.
  bool Take(const EntryLine& entry) {
    if (entry.has_file) {
      file = entry.file;
      file_named_ = true;
    }
    if (entry.has_table) table = entry.table;
    if (entry.has_key) key = entry.key;
    return file_named_;
  }
  bool file_named() const { return file_named_; }

  std::string_view file;
  std::string_view table;
  std::string_view key;

 private:
  bool file_named_ = false;
};

}  // namespace lfx
