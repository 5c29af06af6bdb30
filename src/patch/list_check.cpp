/*
 * Walks the list once and judges each line by the file, table and key in force for it, which it
 * may have taken over from earlier lines. The first broken rule is shown and ends the check. File
 * names are tested against device names and then character by character.
 */
#include "patch/list_check.h"

#include "patch/entry_line.h"

namespace lfx {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Case and trailing spaces do not count: "con " is refused like CON. COM and LPT are refused with
// exactly one digit behind them, so COM1 is a device and COM10 is not.
bool IsDeviceName(std::string_view name) {
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  std::string upper = Upper(name);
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
    // A plain char may be negative, which would put bytes from 0x80 up below 0x20 and refuse them.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    for (const char* reserved = "\\/:*?\"<>|"; *reserved; ++reserved) {
      if (c == *reserved) return false;
    }
  }
  return true;
}

bool CheckPatchList(Context& context, const PatchList& list) {
  std::string_view file;
  std::string_view table;
  std::string_view key;
  bool file_named = false;
  bool plain = false;
  for (std::string_view line : list.Views()) {
    EntryLine entry = SplitEntryLine(line);
    if (entry.has_file) {
      // The verdict in plain is kept while the name stays the same; file_named makes sure that the
      // first name is tested even if it is empty.
      if (!file_named || entry.file != file) plain = IsPlainFileName(entry.file);
      file = entry.file;
      file_named = true;
    }
    if (entry.has_table) table = entry.table;
    if (entry.has_key) key = entry.key;
    // Before the first file is named nothing is loaded, so such a line is never saved.
    if (!file_named) continue;

    std::string reason;
    if (!plain) {
      reason = "\"" + std::string(file) + "\" is not a plain GXT file name.";
    } else if (table.empty() || table.size() > 7) {
      reason = "A table name has 1 to 7 characters.";
    } else if (key.size() > 7) {
      reason = "A key has at most 7 characters.";
    } else if (!context.state.IsVC && table != "MAIN") {
      reason = "A gta 3 list can only change the table MAIN.";
    }
    if (!reason.empty()) {
      ShowMessage(context.ui(),
                  "Invalid line in the patch list:\r" + std::string(line) + "\r\r" + reason + "\r\rPatch aborted!");
      return false;
    }
  }
  return true;
}

}  // namespace lfx
