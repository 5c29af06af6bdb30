// The change list between two GXT files: what a mod author changed with any editor, or
// what mods changed in a game's file against the original that the backup keeps.
#pragma once
#include <string>
#include <vector>

#include "store/table_store.h"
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
  std::vector<std::string> lines;     // entry lines, in the order found
  std::vector<std::string> warnings;  // what the list leaves out
  std::vector<std::string> errors;    // while there is one, no list is written
  int files = 0;                      // pairs of files compared
};

// Adds the lines that make `original` into `edited` (both read from files of the layout
// diff.is_vc) for the GXT file `name` of a game; `label` names EDITED in the messages.
void DiffStores(const TableStore& original, const TableStore& edited, const std::string& name, const std::string& label,
                const ListTextForm& form, ListDiff& diff);

// Reads both files and compares them. A file that does not load, or a layout other than
// the other file's (or than that of the files compared before), is an error.
void DiffGxtFiles(FileSystem& fs, const std::string& original_path, const std::string& edited_path,
                  const std::string& name, const ListTextForm& form, ListDiff& diff);

// Compares the GXT files of the game folder `game_path` (all of them, or those named) with
// the originals kept in the backup folder. A file without a kept original is a warning when
// the folder is swept and an error when it is named.
void DiffGameFolder(FileSystem& fs, std::string game_path, const std::vector<std::string>& names,
                    const ListTextForm& form, ListDiff& diff);

// The version line, the type line and the entry lines in the order a run sorts them,
// each ended by CR LF.
std::string ListText(const ListDiff& diff);

// The name a list gives the GXT file at `path`: without folder and extension, lower case.
std::string ListFileName(const std::string& path);

}  // namespace lfx
