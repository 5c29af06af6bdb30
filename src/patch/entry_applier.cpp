#include "patch/entry_applier.h"

#include <string>

#include "store/byte_order.h"

namespace lfx {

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
    ShowMessage(context_.ui(), std::string(fields.file) + ".GXT would hold more than 128 tables. Patch aborted!");
    return false;
  }
  TextSpan value = TextSpan::Narrow(text.data(), static_cast<uint32_t>(text.size()));
  int j = store.FindEntry(table_index_, fields.key);
  if (j != 0) {
    // A preview tells the text as read from what the lines made of it.
    if (context_.state.DryRun && j <= store.Table(table_index_).FileCount) {
      context_.state.Preview.changes.push_back({table_index_, j, store.Table(table_index_).Entries[j].Value});
    }
    store.SetValue(table_index_, j, value);
    return true;
  }
  if (!store.AppendEntry(table_index_, fields.key, value)) {
    ShowMessage(context_.ui(), "Table " + std::string(fields.table) + " of " + std::string(fields.file) +
                                   ".GXT would hold more than 16383 entries. Patch aborted!");
    return false;
  }
  return true;
}

}  // namespace lfx
