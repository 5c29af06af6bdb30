#include "store/table_store.h"

#include <algorithm>
#include <utility>

#include "system/memory_hint.h"

namespace lfx {

Text TextFromBytes(const std::string& bytes) {
  Text text(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  return text;
}

int TableStore::FindTable(std::string_view name) const {
  return table_index_.Find(name, [this](int t) -> const std::string& { return tables_[t].Name; });
}

// At most 128 calls a file: built for size, beside the lookups built for speed.
[[gnu::cold]] int TableStore::AddTable(std::string_view name) {
  if (table_count_ >= kMaxTables) return -1;
  int t = table_count_++;
  if (static_cast<int>(tables_.size()) <= t) tables_.emplace_back();
  TTable& table = tables_[t];
  table.Name.assign(name.data(), name.size());
  table.Entries.clear();
  table.Entries.emplace_back();  // slot 0
  table.Count = 0;
  table.FileCount = 0;
  table.sorted.Release();
  table.sorted_built = false;
  table.index.Clear();
  table.indexed = 0;
  table.File = FileBlock();
  table_index_.Add(table.Name, t, [this](int i) -> const std::string& { return tables_[i].Name; });
  return t;
}

namespace {

void IndexNewEntries(const TTable& table) {
  auto key_of = [&table](int i) { return table.Entries[i].Key(); };
  if (!table.sorted_built) {
    table.sorted.Build(table.Count, key_of);
    table.sorted_built = true;
    table.indexed = table.sorted.Length();
  }
  // Entries added since (a sorted list adds keys in nearly ascending order) lengthen the
  // run while they keep its order; the first that does not, and all behind it, are hashed.
  while (table.indexed < table.Count && table.indexed == table.sorted.Length() &&
         table.sorted.Extend(table.Entries[table.indexed + 1].Key())) {
    ++table.indexed;
  }
  if (table.indexed == table.Count) return;
  // As many as the table has room for, so the additions that follow never regrow it.
  table.index.Reserve(table.Entries.capacity() - static_cast<size_t>(table.sorted.Length()), key_of);
  for (int j = table.indexed + 1; j <= table.Count; ++j) table.index.Add(table.Entries[j].Key(), j, key_of);
  table.indexed = table.Count;
}

}  // namespace

int TableStore::FindEntry(int t, std::string_view key) const {
  const TTable& table = tables_[t];
  IndexNewEntries(table);
  // The sorted run holds the lowest positions: a key found there is the first match.
  if (int j = table.sorted.Find(key)) return j;
  int j = table.index.Find(key, [&table](int i) { return table.Entries[i].Key(); });
  return j < 0 ? 0 : j;
}

void TableStore::DropIndex(int t) {
  tables_[t].sorted.Release();
  tables_[t].sorted_built = false;
  tables_[t].index.Release();
  tables_[t].indexed = 0;
}

void TableStore::SetValue(int t, int j, TextSpan value) { tables_[t].Entries[j].SetValue(value); }

bool TableStore::AppendEntry(int t, std::string_view key, TextSpan value) {
  // A full table takes no copy of the key either, nor does a key it refuses.
  if (tables_[t].Count >= kMaxEntries || key.size() >= TData::kMaxKeySize) return false;
  return AppendRetainedEntry(t, KeepKey(key), value);
}

void TableStore::Reserve(int t, size_t count) {
  TTable& table = tables_[t];
  table.Entries.reserve(table.Entries.size() + count);
}

void TableStore::PrepareToAppend(int t, size_t count) {
  std::vector<TData>& entries = tables_[t].Entries;
  const size_t fits = std::min(count, entries.capacity() - entries.size());
  PrepareToWrite(entries.data() + entries.size(), fits * sizeof(TData));
}

void TableStore::Retain(const SharedBytes& buffer) {
  for (const SharedBytes& held : retained_) {
    if (held == buffer) return;
  }
  retained_.push_back(buffer);
}

void TableStore::UnloadTable(int t) const {
  const std::string_view bytes = tables_[t].File.bytes;
  if (bytes.empty()) return;
  for (const SharedBytes& source : retained_) {
    const size_t offset = OffsetIn(*source, bytes);
    if (offset != std::string_view::npos) source->Unload(offset, bytes.size());
  }
}

void TableStore::ReleaseTable(int t) {
  UnloadTable(t);
  DropIndex(t);
  TTable& table = tables_[t];
  std::vector<TData>(1).swap(table.Entries);  // slot 0
  table.Count = 0;
  table.FileCount = 0;
  table.File = FileBlock();
}

std::string_view TableStore::KeepKey(std::string_view key) {
  for (const SharedBytes& source : retained_) {
    if (OffsetIn(*source, key) != std::string_view::npos) return key;
  }
  owned_keys_.emplace_back(key);
  return owned_keys_.back();
}

TextSpan TableStore::Own(const Text& value) {
  std::string bytes;
  bytes.reserve(value.size() * 2 + 2);
  for (char16_t unit : value) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  // Ended by a zero unit like the texts of a file: the writer copies texts that lie one
  // behind the other in one piece, terminators and all.
  bytes.append(2, '\0');
  SharedBytes owned = ShareBytes(std::move(bytes));
  owned_texts_.push_back(owned);
  return TextSpan::Wide(owned->data(), static_cast<uint32_t>(value.size()));
}

void TableStore::Clear() {
  table_count_ = 0;
  loaded_count_ = 0;
  layout_ = FileLayout();
  table_index_.Clear();
  // Every text pointed into these; the tables that used them are gone.
  for (int t = 0; t < static_cast<int>(tables_.size()); ++t) {
    tables_[t].Entries.clear();
    tables_[t].Entries.shrink_to_fit();
    tables_[t].sorted.Release();
    tables_[t].sorted_built = false;
    tables_[t].index.Clear();
    tables_[t].indexed = 0;
    tables_[t].File = FileBlock();
  }
  retained_.clear();
  owned_texts_.clear();
  owned_keys_.clear();
}

}  // namespace lfx
