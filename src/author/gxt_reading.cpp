/*
 * Loads a GXT file into the caller's table store and folds a failed read or a failed load into one
 * line that opens with the path.
 */
#include "author/gxt_reading.h"

#include "gxt/gxt_format.h"
#include "base/joined.h"

namespace lfx {
namespace {

// A reader's message, which breaks its lines with "\r", on one line.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      // A run of "\r" leaves one space, and none at the start or after a space: "a\r\rb" becomes
      // "a b".
      out += ' ';
    }
  }
  return out;
}

}  // namespace

bool ReadGxtFile(FileSystem& fs, const std::string& path, TableStore& store, bool& is_vc, std::string& error,
                 SideWork* side) {
  SharedBytes bytes;
  std::string why;
  if (!fs.ReadSharedUpTo(path, kMaxFileBytes, bytes, why)) {
    error = Joined({path, ": the file cannot be read: ", why});
    return false;
  }
  const GxtReadResult read = ReadGxt(bytes, store, side);
  if (read.error != GxtError::kNone) {
    const std::string reason = GxtErrorText(read, path);
    error = Joined({path, ": the file does not load: ", reason.empty() ? "a table without entries" : OneLine(reason)});
    return false;
  }
  // Set only on success: after a false return the caller's value stands.
  is_vc = read.is_vc;
  return true;
}

const char* LayoutName(bool is_vc) { return is_vc ? "gta vice city (tables)" : "gta 3 (one key block)"; }

}  // namespace lfx
