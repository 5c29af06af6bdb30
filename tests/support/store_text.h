// A store, or a GXT file as the reader gives it, as TABLE.KEY=TEXT lines, for comparing
// whole stores in tests. Units outside ASCII print as <number>.
#pragma once
#include <string>

#include "gxt/gxt_format.h"

namespace lfx {

inline std::string DescribeStore(const TableStore& store) {
  std::string out;
  for (int t = 0; t < store.TableCount(); ++t) {
    const TTable& table = store.Table(t);
    for (int j = 1; j <= table.Count; ++j) {
      out += table.Name + "." + std::string(table.Entries[j].Key()) + "=";
      for (char16_t u : table.Entries[j].Value().ToText()) {
        if (u < 0x80) out += static_cast<char>(u);
        else out += "<" + std::to_string(u) + ">";
      }
      out += "\n";
    }
  }
  return out;
}

inline std::string DescribeGxt(const std::string& bytes) {
  TableStore store;
  if (ReadGxt(bytes, store).error != GxtError::kNone) return "<unreadable>";
  return DescribeStore(store);
}

}  // namespace lfx
