// The ordinal order of a list's lines, found table by table: the lines are first gathered by
// the file and table they begin with ("american.MAIN."), then each small group is sorted
// where it lies. A list of a million lines is then never sorted as a whole, and the lines of
// one table lie together for the run that walks them.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "shared_bytes.h"
#include "system/side_work.h"

namespace lfx {

// Copies lines[0] to lines[count - 1] into `sorted` in ascending ordinal order (lines alike
// keep their order) and points `views` at them there. False, with nothing set, when a line
// holds fewer than two dots: such lines do not group by table. `read` is the text most
// lines point into, in order; its pages are given back as the copy passes them.
// Part of the work goes to `side` where it runs alongside (null: none does).
bool SortByTables(const std::string_view* lines, size_t count, const SharedBytes& read, SideWork* side,
                  std::vector<std::string_view>& views, SharedBytes& sorted);

}  // namespace lfx
