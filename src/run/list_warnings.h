// What a list's own lines show that is no reason to refuse them but may not be what their
// author meant. The check prints these warnings, a run prints them before it patches, and
// the builder refuses a list whose warnings would put wrong text into every player's game.
// One place words them, so all three say the same.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "run/app_state.h"

namespace lfx {

// Receives warnings one by one, in the list's line order.
class WarningSink {
 public:
  virtual ~WarningSink() = default;
  // `line` in the list as written, from 1. `wrong_text`: the game would show other text than
  // the author wrote (a UTF-8 look, bytes the fonts do not draw, a table name not in capitals).
  virtual void Warn(uint32_t line, bool wrong_text, const std::string& text) = 0;
};

// The words, for the check's own walk.
std::string Utf8LookWarning(const char* sequence, const std::string& list_path, bool is_vc);
// A table name or key (`what`) with small letters: the games compare bytes.
std::string NotCapitalsWarning(const char* what, std::string_view name);
bool HasSmallLetters(std::string_view name);
// The warnings of one text on its own (its bytes, its ~ tokens, its length), in order.
void TextWarnings(std::string_view text, bool is_vc, uint32_t line, WarningSink& sink);

std::string UndrawnByteWarning(unsigned char byte, bool is_vc);
// The games cut the text of a big message (the large one mid-screen) to this many.
constexpr size_t kBigMessageText = 128;
bool OddTildes(std::string_view text);

// A line a run takes for an option when it stands behind the header.
bool IsOptionLine(std::string_view line);
// The index of a list's first entry line: behind the header and the option lines a run takes.
size_t FirstEntryLine(const LineViews& lines);
// Where the lines of `loaded` begin to look UTF-8, or null; the line of a place in them.
const char* Utf8Look(const PatchList& loaded);
uint32_t LineOf(const LineViews& lines, const char* at);

// Every warning of a list as loaded (of two lines or more), header and all, each line on its
// own fields. Lines that take fields from the line in front of them in the run's order are
// the check's to tell of. Services::list_warnings of the console program.
void ListWarnings(const PatchList& loaded, SideWork* side, const std::string& list_path, WarningSink& sink);
// Bytes the fonts do not draw and table names not in capitals: what the Windows program, which
// keeps its fixed size, finds of the warnings that would put wrong text into the players'
// games. (A vice city list from a UTF-8 editor shows there as bytes the fonts do not draw; the
// look of the whole list as UTF-8 is the console program's.)
// (The signature of Services::list_warnings; the Windows program does not name it yet, for
// want of room in its fixed size.)
void WrongTextWarnings(const PatchList& loaded, SideWork* side, const std::string& list_path, WarningSink& sink);
// Through `services`: as the program finds them, or none.
void FindListWarnings(const Services& services, const PatchList& loaded, const std::string& list_path, WarningSink& sink);

// "LIST:LINE: warning: text", the form editors jump to.
std::string WarningLine(const std::string& list_path, uint32_t line, const std::string& text);

// Gathers the warnings as lines for the log, each ended by "\n", and the first that would put
// wrong text into the game.
class WarningLines : public WarningSink {
 public:
  explicit WarningLines(const std::string& list_path) : list_path_(list_path) {}
  void Warn(uint32_t line, bool wrong_text, const std::string& text) override;
  std::string lines;
  std::string first_wrong;  // empty when none would

 private:
  const std::string& list_path_;
};

// Finds the warnings of `loaded` (see FindListWarnings) and gives them to the log at once.
void LogListWarnings(Context& context, const PatchList& loaded, const std::string& list_path, WarningLines& found);

// Before a run patches: prints the loaded list's warnings as warnings of the log. A
// standalone patcher's own list (no name) says nothing to its player.
void WarnOfList(Context& context, const PatchList& loaded);

}  // namespace lfx
