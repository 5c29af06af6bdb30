/*
 * Finds the first rule of the game that a store would break once written, and words the reason for
 * the user. For vice city the number of tables is checked before their order, for gta 3 the tables
 * before the file's size. What the loaded file already exceeded is mostly let through, so such a
 * file can still be patched.
 */
#include "gxt/game_limits.h"

#include "base/joined.h"
#include "gxt/gxt_format.h"

namespace lfx {
namespace {

// Equal names are no proper prefix, so two tables of one name pass.
bool ProperPrefix(const std::string& prefix, const std::string& name) {
  return prefix.size() < name.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// The game reads the first block behind the directory as MAIN, and takes the first row
// whose name begins the name it looks for.
GameLimit VcOrderLimit(const TableStore& store, const std::vector<int>& order) {
  GameLimit limit;
  if (order.empty() || store.Table(order[0]).Name != "MAIN") {
    limit.table = order.empty() ? -1 : order[0];
    limit.reason = Joined({"would ", store.FindTable("MAIN") < 0 ? "hold no table MAIN" : "not begin with the table MAIN",
                           ", which gta vice city reads first"});
    return limit;
  }
  for (size_t i = 1; i < order.size(); ++i) {
    const std::string& name = store.Table(order[i]).Name;
    for (size_t k = 0; k < i; ++k) {
      // A pair that both came from the file is skipped; one added table is enough to have it
      // checked. As MAIN must stand first, an added MAIN2 is always refused.
      const bool as_loaded = order[i] < store.LoadedCount() && order[k] < store.LoadedCount();
      const std::string& before = store.Table(order[k]).Name;
      if (!as_loaded && ProperPrefix(before, name)) {
        limit.table = order[i];
        limit.reason = Joined({"would list the table ", name, " behind ", before, "; gta vice city would find ", before,
                               " for it"});
        return limit;
      }
    }
  }
  return limit;
}

}  // namespace

// Once a save: built for size, like the messages.
[[gnu::cold]] GameLimit FirstGameLimit(const TableStore& store, bool is_vc, const LoadedShape& loaded,
                                       const std::vector<int>& order) {
  GameLimit limit;
  if (is_vc) {
    const int32_t tables = store.TableCount();
    // A file loaded with 95 tables may be saved with 95, but not with 96.
    if (tables > kVcMaxTables && tables > loaded.tables) {
      // Rows count from 0, so this is the 91st table, the first one beyond the limit.
      limit.table = static_cast<size_t>(kVcMaxTables) < order.size() ? order[kVcMaxTables] : -1;
      limit.reason = Joined({"would hold ", std::to_string(tables), " tables; gta vice city reads at most ",
                             std::to_string(kVcMaxTables)});
      return limit;
    }
    return VcOrderLimit(store, order);
  }
  // A save writes table 0 alone, as MAIN.
  for (int t = 0; t < store.TableCount(); ++t) {
    // An added table passes only as table 0 named MAIN, as in a store that had nothing loaded.
    if (t >= store.LoadedCount() && (t > 0 || store.Table(t).Name != "MAIN")) {
      limit.table = t;
      limit.reason = Joined({"would need the table ", store.Table(t).Name, "; gta 3 reads one table, MAIN"});
      return limit;
    }
  }
  const int64_t size = GxtFileSize(store, false);
  // 262143 bytes pass and 262144 do not, unless the file was too long when loaded: then it may
  // even grow.
  if (size > kG3MaxFileSize && loaded.size <= kG3MaxFileSize) {
    limit.table = 0;
    limit.size = true;
    limit.reason = Joined({"would be ", WithThousands(size), " bytes long; gta 3 reads at most ",
                           WithThousands(kG3MaxFileSize), " bytes"});
  }
  return limit;
}

[[gnu::cold]] std::string GameLimitProblem(const TableStore& store, bool is_vc, const LoadedShape& loaded,
                                           const std::string& label) {
  const GameLimit limit = FirstGameLimit(store, is_vc, loaded, is_vc ? VcTableOrder(store) : std::vector<int>());
  return limit.reason.empty() ? std::string() : Joined({label, " ", limit.reason});
}

}  // namespace lfx
