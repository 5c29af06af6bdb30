// What a list's own lines show that is no reason to refuse them but may not be what their
// author meant. The check prints these warnings, a run prints them before it patches, and
// the builder refuses a list whose warnings would put wrong text into every player's game.
// One place words them, so all three say the same.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/app_state.h"

namespace lfx {

struct ListWarning {
  uint32_t line;  // in the list as written, from 1
  // The game would show other text than the author wrote: a UTF-8 look, bytes the fonts do
  // not draw, a table name not in capitals.
  bool wrong_text;
  std::string text;
};

// The words, for the check's own walk.
std::string Utf8LookWarning(const char* sequence, const std::string& list_path, bool is_vc);
std::string UndrawnByteWarning(unsigned char byte, bool is_vc);
// A table name or key (`what`) with small letters: the games compare bytes.
std::string NotCapitalsWarning(const char* what, std::string_view name);
bool HasSmallLetters(std::string_view name);
// The warnings of one text on its own (its bytes, its ~ tokens, its length), in order.
void TextWarnings(std::string_view text, bool is_vc, std::vector<ListWarning>& out);
std::string ReplacedWarning(uint32_t last_line);

// The warnings of a list as loaded, header and all, each line on its own fields, in line
// order (lines from 1, as written). Lines that take fields from the line in front of them in
// the run's order are the check's to tell of.
std::vector<ListWarning> LoadedListWarnings(const PatchList& loaded, SideWork* side, const std::string& list_path);

// "LIST:LINE: warning: text", the form editors jump to.
std::string WarningLine(const std::string& list_path, const ListWarning& warning);

// Before a run patches: prints the loaded list's warnings as warnings of the log. A
// standalone patcher's own list (no name) says nothing to its player.
void WarnOfList(Context& context, const PatchList& loaded);

}  // namespace lfx
