// The ordinal order of a list's lines, found table by table: the lines are first gathered by
// the file and table they begin with ("american.MAIN."), then each small group is sorted
// where it lies. A list of a million lines is then never sorted as a whole, and the lines of
// one table lie together for the run that walks them.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/shared_bytes.h"
#include "system/side_work.h"

namespace lfx {

// Copies the lines views[first] on into `sorted` in ascending ordinal order (lines alike keep
// their order) and points those views at them there, in that order; the views before
// `first` are left empty. False, with nothing changed, when a line holds fewer than two
// dots: such lines do not group by table. `read` is the text most lines point into, in
// order; its pages are given back as the copy passes them. Part of the work goes to `side`
// where it runs alongside (null: none does).
bool SortByTables(std::vector<std::string_view>& views, size_t first, const SharedBytes& read, SideWork* side,
                  SharedBytes& sorted);

}  // namespace lfx
