/*
 * Checks two conversions for display: control bytes become visible \xNN text, and backslashes in
 * paths become slashes.
 */
#include "platform/console_ui.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

// With cr_breaks_lines a CR becomes a line feed, yet an LF already in the text is shown as \x0A.
// Tabs and high bytes such as 0x9E pass unchanged.
TEST(TerminalText, ControlBytesAreShownNotSent) {
  struct Case {
    std::string text;
    bool cr_breaks_lines;
    std::string shown;
  } cases[] = {
      {"plain text\twith a tab", false, "plain text\twith a tab"},
      {"line\rnext", true, "line\nnext"},
      {"line\rnext", false, "line\\x0Dnext"},
      {"\x1b[2J\x1b]0;title\x07", true, "\\x1B[2J\\x1B]0;title\\x07"},
      {std::string("nul\0lf\nbs\x08" "del\x7f", 14), true, "nul\\x00lf\\x0Abs\\x08del\\x7F"},
      {"\x9e\xe9 high bytes stay", false, "\x9e\xe9 high bytes stay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(TerminalText(c.text, c.cr_breaks_lines), c.shown);
  }
}

// Separators at the end are dropped, one or two alike, unless nothing else would be left: a lone
// backslash is shown as /.
TEST(ConsoleUi, PathsAreShownWithSlashes) {
  struct Case {
    std::string path, shown;
  } cases[] = {
      {"out\\demo\\gta3\\text\\american.gxt", "out/demo/gta3/text/american.gxt"},
      {"game/text\\gta Lingofix Backup", "game/text/gta Lingofix Backup"},
      {"..\\", ".."},
      {"\\", "/"},
      {"/abs/game\\\\", "/abs/game"},
  };
  ConsoleUi ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ui.ShownPath(c.path), c.shown);
  }
}

}  // namespace
}  // namespace lfx
