#include "store/table_store.h"

#include <utility>

namespace lfx {

Text TextFromBytes(const std::string& bytes) {
  Text text(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  return text;
}

int TableStore::FindTable(const std::string& name) const {
  return table_index_.Find(name, [this](int t) -> const std::string& { return tables_[t].Name; });
}

int TableStore::AddTable(const std::string& name) {
  if (table_count_ >= kMaxTables) return -1;
  int t = table_count_++;
  if (static_cast<int>(tables_.size()) <= t) tables_.emplace_back();
  TTable& table = tables_[t];
  table.Name = name;
  table.Entries.clear();
  table.Entries.emplace_back();  // slot 0
  table.Count = 0;
  table.index.Clear();
  table_index_.Add(name, t, [this](int i) -> const std::string& { return tables_[i].Name; });
  return t;
}

int TableStore::FindEntry(int t, const std::string& key) const {
  const TTable& table = tables_[t];
  int j = table.index.Find(key, [&table](int i) -> const std::string& { return table.Entries[i].Key; });
  return j < 0 ? 0 : j;
}

void TableStore::SetValue(int t, int j, Text value) { tables_[t].Entries[j].Value = std::move(value); }

bool TableStore::AppendEntry(int t, const std::string& key, Text value) {
  TTable& table = tables_[t];
  if (table.Count >= kMaxEntries) return false;
  table.Entries.push_back(TData{key, std::move(value)});
  ++table.Count;
  table.index.Add(key, table.Count, [&table](int i) -> const std::string& { return table.Entries[i].Key; });
  return true;
}

void TableStore::Reserve(int t, size_t count) { tables_[t].Entries.reserve(tables_[t].Entries.size() + count); }

void TableStore::Clear() {
  table_count_ = 0;
  table_index_.Clear();
}

}  // namespace lfx
