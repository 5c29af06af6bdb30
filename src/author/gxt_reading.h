// A GXT file read whole for the mod author's and translator's modes, which compare files
// and write what they find: no backup, nothing of a run's state.
#pragma once
#include <string>

#include "store/table_store.h"
#include "system/side_work.h"
#include "system/system.h"

namespace lfx {

// False with `error` ("PATH: the file does not load: why") when the file cannot be read or
// is no GXT file the games read.
bool ReadGxtFile(FileSystem& fs, const std::string& path, TableStore& store, bool& is_vc, std::string& error,
                 SideWork* side = nullptr);

// "gta vice city (tables)", "gta 3 (one key block)".
const char* LayoutName(bool is_vc);

}  // namespace lfx
