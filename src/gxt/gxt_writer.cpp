#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "gxt/gxt_format.h"

namespace lfx {
namespace {

void PutInt32(std::string& out, int64_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                   static_cast<char>(v >> 24)};
  out.append(bytes, 4);
}

void SetInt32(std::string& out, size_t position, int64_t value) {
  std::string bytes;
  PutInt32(bytes, value);
  out.replace(position, 4, bytes);
}

int64_t TextBytes(const TTable& table) {
  int64_t total = 0;
  for (int j = 1; j <= table.Count; ++j) total += 2 * (static_cast<int64_t>(table.Entries[j].Value.size()) + 1);
  return total;
}

int64_t KeyBlockSize(const TTable& table) { return 16 + 12 * static_cast<int64_t>(table.Count) + TextBytes(table); }

// The games binary-search the key rows, so they go out in key order; the texts keep
// entry order and the rows point into them.
void PutKeyBlock(std::string& out, const TTable& table) {
  const int count = table.Count;
  std::vector<std::string> keys(count + 1);
  std::vector<int64_t> offsets(count + 1);
  std::vector<int> order(count);
  int64_t offset = 0;
  for (int j = 1; j <= count; ++j) {
    keys[j].clear();
    PutShortName(keys[j], table.Entries[j].Key);
    offsets[j] = offset;
    offset += 2 * (static_cast<int64_t>(table.Entries[j].Value.size()) + 1);
    order[j - 1] = j;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&keys](int a, int b) { return std::memcmp(keys[a].data(), keys[b].data(), 8) < 0; });
  out += "TKEY";
  PutInt32(out, 12 * static_cast<int64_t>(count));
  for (int j : order) {
    PutInt32(out, offsets[j]);
    out += keys[j];
  }
  out += "TDAT";
  PutInt32(out, offset);
  for (int j = 1; j <= count; ++j) {
    for (char16_t unit : table.Entries[j].Value) {
      out += static_cast<char>(unit & 0xFF);
      out += static_cast<char>(unit >> 8);
    }
    out.append(2, '\0');
  }
}

}  // namespace

void PutShortName(std::string& out, const std::string& name) {
  size_t used = std::min<size_t>(name.size(), 8);
  out.append(name, 0, used);
  out.append(8 - used, '\0');
}

bool WriteGxt(const TableStore& store, bool is_vc, std::string& bytes, std::string& error) {
  bytes.clear();
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  if (!is_vc) {
    if (store.TableCount() == 0) {
      TTable empty;
      empty.Entries.resize(1);
      PutKeyBlock(bytes, empty);
      return true;
    }
    if (KeyBlockSize(store.Table(0)) > kLimit) {
      error = "The file would grow beyond 2 GB.";
      return false;
    }
    bytes.reserve(static_cast<size_t>(KeyBlockSize(store.Table(0))));
    PutKeyBlock(bytes, store.Table(0));
    return true;
  }

  // The games take the first block behind the directory as MAIN, and the reader knows a
  // bare block by its name, so every MAIN goes out bare and the first of them leads.
  std::vector<int> order;
  int main_table = store.FindTable("MAIN");
  if (main_table >= 0) order.push_back(main_table);
  for (int t = 0; t < store.TableCount(); ++t) {
    if (t != main_table) order.push_back(t);
  }
  int64_t total = 8 + 12 * static_cast<int64_t>(order.size());
  for (int t : order) total += KeyBlockSize(store.Table(t)) + (store.Table(t).Name == "MAIN" ? 0 : 8);
  if (total > kLimit) {
    error = "The file would grow beyond 2 GB.";
    return false;
  }
  bytes.reserve(static_cast<size_t>(total));
  bytes += "TABL";
  PutInt32(bytes, 12 * static_cast<int64_t>(order.size()));
  bytes.append(12 * order.size(), '\0');
  for (size_t i = 0; i < order.size(); ++i) {
    const TTable& table = store.Table(order[i]);
    size_t row = 8 + 12 * i;
    std::string name;
    PutShortName(name, table.Name);
    bytes.replace(row, 8, name);
    SetInt32(bytes, row + 8, static_cast<int64_t>(bytes.size()));
    if (table.Name != "MAIN") bytes += name;
    PutKeyBlock(bytes, table);
  }
  return true;
}

}  // namespace lfx
