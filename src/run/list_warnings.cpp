/*
 * Gathers what a loaded list gives cause to warn of and hands it to the log in one call.
 * WarnOfList starts the path: the finder set in Services calls back into WarningLines, which words
 * each warning and collects it.
 */
#include "run/list_warnings.h"

#include <algorithm>
#include <cstring>

#include "base/hex_code.h"
#include "base/joined.h"
#include "gxt/game_limits.h"
#include "skr/entry_line.h"
#include "skr/list_bytes.h"
#include "skr/utf8_hint.h"
#include "store/byte_order.h"
#include "system/side_work.h"

namespace lfx {

std::string WarningLine(const std::string& list_path, uint32_t line, const std::string& text) {
  return Joined({list_path, ":", std::to_string(line), ": warning: ", text});
}

bool IsOptionLine(std::string_view line) {
  for (const char* key : {"ASK=", "QUIET=", "PATH="}) {
    // A line shorter than the key compares unequal, and case counts: "ask=1" is no option line.
    if (line.compare(0, std::char_traits<char>::length(key), key) == 0) return true;
  }
  return false;
}

size_t FirstEntryLine(const LineViews& lines) {
  // The result stays within 2 to 5: options at 2 and 3 give 4, and a fourth option line at 5
  // counts as an entry. A list of fewer than three lines still gives 2, so check it against the
  // size before indexing.
  size_t first = 2;
  while (first < lines.size() && first < 5 && IsOptionLine(lines[first])) ++first;
  return first;
}

void FindListWarnings(const Services& services, const PatchList& loaded, const std::string& list_path, WarningSink& sink) {
  if (loaded.Count() >= 2 && services.list_warnings != nullptr) services.list_warnings(loaded, services.side_work, list_path, sink);
}

void WarningLines::Warn(uint32_t line, bool wrong_text, const std::string& text) {
  const std::string said = WarningLine(list_path_, line, text);
  lines += said;
  lines += '\n';
  if (wrong_text && first_wrong.empty()) first_wrong = said;
}

void LogListWarnings(Context& context, const PatchList& loaded, const std::string& list_path, WarningLines& found) {
  FindListWarnings(context.services, loaded, list_path, found);
  if (!found.lines.empty()) context.ui().LogWarnings(found.lines);
}

void WarnOfList(Context& context, const PatchList& loaded) {
  // The sink keeps a reference to this name, not a copy.
  WarningLines found(context.state.ListName);
  if (!context.state.ListName.empty()) LogListWarnings(context, loaded, context.state.ListName, found);
}

}  // namespace lfx
