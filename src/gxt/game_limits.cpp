#include "gxt/game_limits.h"

#include "base/joined.h"
#include "gxt/gxt_format.h"

namespace lfx {

std::string GameLimitProblem(const TableStore& store, bool is_vc, const LoadedShape& loaded, const std::string& label) {
  if (is_vc) {
    const int32_t tables = store.TableCount();
    if (tables > kVcMaxTables && tables > loaded.tables) {
      return label + " would hold " + std::to_string(tables) + " tables; gta vice city reads at most " +
             std::to_string(kVcMaxTables);
    }
    return std::string();
  }
  const int64_t size = GxtFileSize(store, false);
  if (size > kG3MaxFileSize && loaded.size <= kG3MaxFileSize) {
    return label + " would be " + WithThousands(size) + " bytes long; gta 3 reads at most " +
           WithThousands(kG3MaxFileSize) + " bytes";
  }
  return std::string();
}

}  // namespace lfx
