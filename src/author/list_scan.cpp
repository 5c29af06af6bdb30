#include "author/list_scan.h"

#include <cstring>

#include "app/command_line.h"
#include "base/joined.h"

namespace lfx {
namespace {

const char* const kOptionNames[] = {"ASK=", "QUIET=", "PATH="};

// The option a line would be in another case of its letters ("ask=1"), or null.
const char* OptionInOtherCase(std::string_view line) {
  for (const char* key : kOptionNames) {
    if (HasOptionPrefix(line, key) && line.compare(0, std::strlen(key), key) != 0) return key;
  }
  return nullptr;
}

}  // namespace

void OptionLookWarnings(std::string_view line, uint32_t at, WarningSink& sink) {
  // An option's "=" stands at 3 (ASK=), 4 (PATH=) or 5 (QUIET=).
  if ((line.size() > 3 && line[3] == '=') || (line.size() > 4 && line[4] == '=') || (line.size() > 5 && line[5] == '=')) {
    if (IsOptionLine(line)) sink.Warn(at, false, "an option line among the entries is read as an entry");
    if (const char* option = OptionInOtherCase(line)) {
      sink.Warn(at, false, Joined({"\"", line, "\" is read as an entry: option lines are written in capitals (", option, ")"}));
    }
  }
}

}  // namespace lfx
