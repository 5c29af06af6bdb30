#include "author/diff_by_table.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "author/list_diff.h"
#include "author/table_diff.h"
#include "gxt/gxt_format.h"

namespace lfx {
namespace {

// A file's directory, and a store that holds its tables' names and, while they are compared,
// the entries of a few.
struct PlannedFile {
  SharedBytes bytes;
  std::vector<GxtTableAt> tables;
  TableStore store;
};

bool Plan(FileSystem& fs, const std::string& path, PlannedFile& file) {
  std::string why;
  if (!fs.ReadSharedUpTo(path, kMaxFileBytes, file.bytes, why) || !PlanGxtTables(file.bytes, file.tables)) return false;
  file.store.Retain(file.bytes);
  for (const GxtTableAt& table : file.tables) {
    if (file.store.AddTable(table.name) < 0) return false;
  }
  return true;
}

// Reads the tables of one name of both files, compares them into lines of its own and
// gives the tables back.
class NameTask : public SideTask {
 public:
  void Run() override {
    lines.clear();
    starts.clear();
    const std::vector<int> in_original = TablesNamed(original->store, *name);
    const std::vector<int> in_edited = TablesNamed(edited->store, *name);
    for (const int t : in_original) failed = failed || !Read(*original, t, original_units);
    for (const int t : in_edited) failed = failed || !Read(*edited, t, edited_units);
    if (!failed) DiffTablesNamed(original->store, edited->store, *name, *files, *findings, LineSink{lines, starts});
    for (const int t : in_original) original->store.ReleaseTable(t);
    for (const int t : in_edited) edited->store.ReleaseTable(t);
  }

  const std::string* name = nullptr;
  PlannedFile* original = nullptr;
  PlannedFile* edited = nullptr;
  const TableDiffFiles* files = nullptr;
  TableFindings* findings = nullptr;
  // Kept from one name to the next, so that the buffers' pages are touched once.
  std::string lines;
  std::vector<size_t> starts;
  bool failed = false;
  int64_t original_units = 0, edited_units = 0;

 private:
  static bool Read(PlannedFile& file, int t, int64_t& units) {
    int64_t read = 0;
    if (!ReadGxtTable(file.bytes, file.tables[static_cast<size_t>(t)], file.store, t, read)) return false;
    units += read;
    return true;
  }
};

}  // namespace

bool DiffTableByTable(FileSystem& fs, const std::string& original_path, const std::string& edited_path,
                      const std::string& name, const ListTextForm& form, ListDiff& diff, SideWork* side) {
  if (!CanNameListFile(name) || (diff.layout_known && !diff.is_vc)) return false;
  PlannedFile original, edited;
  if (!Plan(fs, original_path, original) || !Plan(fs, edited_path, edited)) return false;

  // Room for the lines at once, as if every entry differed: a text takes a byte a unit in
  // the games' codes where the file takes two. Pages that no line reaches are never touched,
  // and growing the buffer would hold it twice for a moment.
  const size_t bytes_before = diff.line_bytes.size(), lines_before = diff.line_starts.size();
  size_t room = bytes_before + edited.bytes->size() / 2;
  for (const GxtTableAt& table : edited.tables) {
    const size_t rows = static_cast<size_t>(std::min<int64_t>(table.rows / 12, kMaxEntries));
    room += rows * (name.size() + table.name.size() + 16);
  }
  diff.line_bytes.reserve(room);

  const std::vector<std::string> names = TableNamesToDiff(original.store, edited.store);
  TableFindings findings(original.store.TableCount(), edited.store.TableCount());
  const TableDiffFiles files{name, edited_path, form, true};
  // A name on each helper at a time, or one after the other here; the lines are taken in
  // the names' order.
  const size_t slots = static_cast<size_t>(std::max(1, HelpersOf(side)));
  std::vector<NameTask> tasks(slots);
  for (NameTask& task : tasks) {
    task.original = &original;
    task.edited = &edited;
    task.files = &files;
    task.findings = &findings;
  }
  bool sound = true;
  size_t started = 0, taken = 0;
  auto take = [&]() {
    NameTask& task = tasks[taken++ % slots];
    if (side != nullptr) side->Wait(task);
    sound = sound && !task.failed;
    const size_t base = diff.line_bytes.size();
    diff.line_bytes.append(task.lines);
    for (const size_t start : task.starts) diff.line_starts.push_back(base + start);
  };
  while (started < names.size() && sound) {
    if (started == taken + slots) {
      take();
      continue;
    }
    NameTask& task = tasks[started % slots];
    task.name = &names[started++];
    side != nullptr ? side->Start(task) : task.Run();
  }
  while (taken < started) take();

  int64_t original_units = 0, edited_units = 0;
  for (const NameTask& task : tasks) {
    original_units += task.original_units;
    edited_units += task.edited_units;
  }
  // Past a file's size, texts that overlap would have read otherwise in order, or not at all.
  if (!sound || original_units > static_cast<int64_t>(original.bytes->size()) ||
      edited_units > static_cast<int64_t>(edited.bytes->size())) {
    diff.line_bytes.resize(bytes_before);
    diff.line_starts.resize(lines_before);
    return false;
  }
  diff.layout_known = true;
  diff.is_vc = true;
  ++diff.files;
  findings.AddTo(diff);
  return true;
}

}  // namespace lfx
