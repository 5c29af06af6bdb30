#include "run/entry_applier.h"

#include <string>

#include "store/byte_order.h"

namespace lfx {

bool ApplyToTable(TableStore& store, int t, std::string_view key, std::string_view text,
                  std::vector<EntryChange>* changes, bool key_retained) {
  TextSpan value = TextSpan::Narrow(text.data(), static_cast<uint32_t>(text.size()));
  int j = store.FindEntry(t, key);
  if (j != 0) {
    // A preview tells the text as read from what the lines made of it.
    if (changes != nullptr && j <= store.Table(t).FileCount) changes->push_back({t, j, store.Table(t).Entries[j].Value()});
    store.SetValue(t, j, value);
    return true;
  }
  return key_retained ? store.AppendRetainedEntry(t, key, value) : store.AppendEntry(t, key, value);
}

[[gnu::cold]] std::string TooManyEntriesText(std::string_view file, std::string_view table) {
  return "Table " + std::string(table) + " of " + std::string(file) + ".GXT would hold more than 16383 entries. Patch aborted!";
}

[[gnu::cold]] std::string TooManyTablesText(std::string_view file) {
  return std::string(file) + ".GXT would hold more than 128 tables. Patch aborted!";
}

bool EntryApplier::Apply(const CarriedFields& fields, std::string_view text) {
  TableStore& store = context_.state.Store;
  if (table_index_ < 0 || !SameName(fields.table, table_)) {
    // The lines come table by table: what the last table's lookups read of the file is done,
    // and its index can give its memory to the next table's.
    if (table_index_ >= 0) {
      store.UnloadTable(table_index_);
      store.DropIndex(table_index_);
    }
    table_ = fields.table;
    table_index_ = store.FindTable(table_);
    if (table_index_ < 0) table_index_ = store.AddTable(table_);
  }
  if (table_index_ < 0) {
    ShowMessage(context_.ui(), TooManyTablesText(fields.file));
    return false;
  }
  std::vector<EntryChange>* changes = context_.state.DryRun ? &context_.state.Preview.changes : nullptr;
  if (ApplyToTable(store, table_index_, fields.key, text, changes, false)) return true;
  ShowMessage(context_.ui(), TooManyEntriesText(fields.file, fields.table));
  return false;
}

}  // namespace lfx
