#include "run/list_check.h"

#include "gxt/game_limits.h"
#include "skr/entry_line.h"
#include "base/ascii_case.h"
#include "system/side_work.h"
#include "store/byte_order.h"

namespace lfx {
namespace {

bool IsDeviceName(std::string_view name) {
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  std::string upper = AsciiUpperCase(std::string(name));
  while (!upper.empty() && (upper.back() == ' ')) upper.pop_back();
  for (const char* device : kDevices) {
    if (upper == device) return true;
  }
  return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         upper[3] >= '0' && upper[3] <= '9';
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || IsDeviceName(name)) return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    for (const char* reserved = "\\/:*?\"<>|"; *reserved; ++reserved) {
      if (c == *reserved) return false;
    }
  }
  return true;
}

std::string EntryLineProblem(const CarriedFields& fields, bool is_vc, bool plain_file) {
  const std::string_view table = fields.table;
  if (!plain_file) return "\"" + std::string(fields.file) + "\" is not a plain GXT file name.";
  if (table.empty() || table.size() > kLongestName) return "A table name has 1 to 7 characters.";
  if (fields.key.size() > kLongestName) return "A key has at most 7 characters.";
  const bool main_table = SameName(table, "MAIN");
  if (!is_vc && !main_table) return "A gta 3 list can only change the table MAIN.";
  // The game finds a table by the first row whose name begins the wanted name, and MAIN
  // stands first.
  if (is_vc && !main_table && table.size() > 4 && SameName(table.substr(0, 4), "MAIN")) {
    return "gta vice city never finds a table whose name begins with MAIN.";
  }
  return std::string();
}

namespace {

// Whether every line of one stretch names its file, table and key and is sound. Such lines
// carry nothing from the lines before them, so a stretch tells this on its own; the check in
// order then only runs where a stretch finds a line that needs it. On the way it notes where
// each table's lines begin, and whether all name the file of its first line.
class SoundStretch : public SideTask {
 public:
  void Run() override {
    bool plain = false;
    std::string_view table;
    one_file = true;
    for (size_t i = begin; i < end; ++i) {
      const EntryLine entry = SplitEntryLine(lines[i]);
      if (!entry.has_key) return;
      if (i == begin || !SameName(entry.file, file)) {
        one_file = i == begin;
        file = entry.file;
        plain = IsPlainFileName(file);
      }
      if (i == begin || !SameName(entry.table, table)) {
        table = entry.table;
        starts.push_back({i, table});
      }
      CarriedFields fields;
      fields.Take(entry);
      if (!EntryLineProblem(fields, is_vc, plain).empty()) return;
    }
    sound = true;
  }
  const std::string_view* lines = nullptr;
  size_t begin = 0, end = 0;
  bool is_vc = false;
  bool sound = false;
  bool one_file = false;
  std::string_view file;  // of the stretch's last line
  std::vector<ListTables::Start> starts;
};

[[gnu::cold]] bool AllSound(SideWork* side, const PatchList& list, bool is_vc, ListTables* tables) {
  const LineViews views = list.Views();
  std::vector<SoundStretch> stretches(1 + static_cast<size_t>(HelpersOf(side)));
  for (size_t p = 0; p < stretches.size(); ++p) {
    stretches[p].lines = views.begin();
    stretches[p].begin = views.size() * p / stretches.size();
    stretches[p].end = views.size() * (p + 1) / stretches.size();
    stretches[p].is_vc = is_vc;
  }
  RunTogether(side, stretches);
  bool one_file = true;
  std::string_view file;
  for (const SoundStretch& stretch : stretches) {
    if (!stretch.sound) return false;
    if (stretch.begin == stretch.end) continue;
    one_file = one_file && stretch.one_file && (file.empty() || SameName(stretch.file, file));
    file = stretch.file;
  }
  if (tables != nullptr && one_file) {
    tables->file = file;
    for (const SoundStretch& stretch : stretches) tables->starts.insert(tables->starts.end(), stretch.starts.begin(), stretch.starts.end());
  }
  return true;
}

}  // namespace

bool CheckPatchList(Context& context, const PatchList& list, ListTables* tables) {
  SideWork* const side = context.services.side_work;
  if (tables != nullptr) *tables = ListTables();
  if (HelpersOf(side) > 0 && list.Count() >= side->LinesWorthATask() &&
      AllSound(side, list, context.state.IsVC, tables)) {
    return true;
  }
  CarriedFields fields;
  bool plain = false;
  for (std::string_view line : list.Views()) {
    EntryLine entry = SplitEntryLine(line);
    bool new_file = entry.has_file && (!fields.file_named() || !SameName(entry.file, fields.file));
    if (!fields.Take(entry)) continue;
    if (new_file) plain = IsPlainFileName(fields.file);
    const std::string reason = EntryLineProblem(fields, context.state.IsVC, plain);
    if (!reason.empty()) {
      ShowMessage(context.ui(),
                  "Invalid line in the patch list:\r" + std::string(line) + "\r\r" + reason + "\r\rPatch aborted!");
      return false;
    }
  }
  return true;
}

}  // namespace lfx
