// The fields of one entry line: FILE.TABLE.KEY=TEXT, with fields missing from the right.
#pragma once
#include <string>

namespace lfx {

struct EntryLine {
  bool has_file = false;
  bool has_table = false;
  bool has_key = false;
  std::string file;
  std::string table;
  std::string key;
  std::string text;
};

EntryLine SplitEntryLine(const std::string& line);

}  // namespace lfx
