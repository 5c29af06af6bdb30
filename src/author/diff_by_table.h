// The change list between two large vice city files, made a table name at a time: both
// files' tables of one name are read, compared and given back before the next, on the side
// work's helpers, so neither file's entries are ever held whole.
#pragma once
#include <string>

#include "system/side_work.h"
#include "system/system.h"

namespace lfx {

class ListTextForm;
struct ListDiff;

// Adds to `diff` what DiffGxtFiles adds for two vice city files. False, with `diff` as it
// was, for anything else: files that do not read or load, of another layout, or a name that
// no list line can carry. The whole read then finds the same and says what.
bool DiffTableByTable(FileSystem& fs, const std::string& original_path, const std::string& edited_path,
                      const std::string& name, const ListTextForm& form, ListDiff& diff, SideWork* side);

}  // namespace lfx
