// The change list between two GXT files: what a mod author changed with any editor, or
// what mods changed in a game's file against the original that the backup keeps.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "store/table_store.h"
#include "system/side_work.h"
#include "system/system.h"

namespace lfx {

// How a list line writes an entry's text. A run reads what it is given back as the texts.
class ListTextForm {
 public:
  virtual ~ListTextForm() = default;
  // Appends `text` to `line`; false with `problem` (why, naming the place in the text) when
  // a list line cannot carry it.
  virtual bool Append(const TextSpan& text, std::string& line, std::string& problem) const = 0;
};

// The games' codes, one byte a unit, as a run takes them: no line end, no zero unit (a text
// ends there) and no unit beyond one byte.
class GameCodeForm : public ListTextForm {
 public:
  bool Append(const TextSpan& text, std::string& line, std::string& problem) const override;
};

struct ListDiff {
  bool layout_known = false;  // set by the first pair of files compared
  bool is_vc = false;
  // The entry lines, in the order found, one after the other in `line_bytes` without their
  // line ends: line i begins at line_starts[i] and ends where the next begins. One buffer
  // instead of a string a line: a large diff has a million of them.
  std::string line_bytes;
  std::vector<size_t> line_starts;
  std::vector<std::string> warnings;  // what the list leaves out
  std::vector<std::string> errors;    // while there is one, no list is written
  int files = 0;                      // pairs of files compared
  size_t LineCount() const { return line_starts.size(); }
  std::string_view Line(size_t i) const {
    const size_t end = i + 1 < line_starts.size() ? line_starts[i + 1] : line_bytes.size();
    return std::string_view(line_bytes).substr(line_starts[i], end - line_starts[i]);
  }
};

// Adds the lines that make `original` into `edited` (both read from files of the layout
// diff.is_vc) for the GXT file `name` of a game; `label` names EDITED in the messages.
void DiffStores(const TableStore& original, const TableStore& edited, const std::string& name, const std::string& label,
                const ListTextForm& form, ListDiff& diff);

// Compares two vice city files a table name at a time, on the side work's helpers where it
// has them; other files, and files that do not load, are read whole (the tables of large
// ones on the helpers). A file that does not load, or a layout other than the other file's
// (or than that of the files compared before), is an error.
void DiffGxtFiles(FileSystem& fs, const std::string& original_path, const std::string& edited_path,
                  const std::string& name, const ListTextForm& form, ListDiff& diff, SideWork* side = nullptr);

// Compares the GXT files of the game folder `game_path` (all of them, or those named) with
// the originals kept in the backup folder. A file without a kept original is a warning when
// the folder is swept and an error when it is named.
void DiffGameFolder(FileSystem& fs, std::string game_path, const std::vector<std::string>& names,
                    const ListTextForm& form, ListDiff& diff, SideWork* side = nullptr);

// The version line, the type line and the entry lines in the order a run sorts them,
// each ended by CR LF.
std::string ListText(const ListDiff& diff);
// The same text put to `sink` a line at a time, so that it is never held whole.
void PutListText(const ListDiff& diff, ByteSink& sink);

// The name a list gives the GXT file at `path`: without folder and extension, lower case.
std::string ListFileName(const std::string& path);

}  // namespace lfx
