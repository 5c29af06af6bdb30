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

}  // namespace lfx
