/*
 * Checks the text and path conversions for display, and the log output as it really arrives on
 * file descriptor 1. For the latter, LoggedLines points that descriptor at a temporary file during
 * one LogLines call, then puts it back and returns the bytes written.
 */
#include "platform/posix/console_ui.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace lfx {
namespace {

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

// What LogLines writes to the standard output.
std::string LoggedLines(const std::string& lines) {
  // Text still buffered must go to the real output first, or it would land in the temporary file
  // and be taken for logged lines.
  std::fflush(stdout);
  const int kept = ::dup(1);
  char name[] = "/tmp/lfx-log-XXXXXX";
  const int fd = ::mkstemp(name);
  ::dup2(fd, 1);
  ConsoleUi().LogLines(lines);
  // Flushed before descriptor 1 is put back, since anything still buffered would otherwise miss
  // the file.
  std::fflush(stdout);
  ::dup2(kept, 1);
  ::close(kept);
  std::string out(4096, '\0');
  // Descriptor 1 shared this file's offset, which the writes have moved to the end, so the read
  // names offset 0. Output beyond 4096 bytes would be cut off.
  const ssize_t got = ::pread(fd, &out[0], out.size(), 0);
  ::close(fd);
  ::unlink(name);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

// Rows go out in large steps up to the next byte a terminal would act on: tabs and line ends
// go as they are, every other control byte is shown, wherever it stands in a step.
TEST(ConsoleUi, LoggedLinesShowTheirControlBytesWhereverTheyStand) {
  const std::string row = "T001\tK000123\tsome text -> other text\n";
  EXPECT_EQ(LoggedLines(row + row), row + row);
  for (const char control : {'\0', '\r', '\x1b', '\x7f', '\x1f'}) {
    // A row is 37 bytes long, so positions 0 to 39 cover the whole first row, its tabs and line
    // end included, and the first three bytes of the second. Each shown byte takes four
    // characters, so 74 bytes become 77.
    for (size_t at = 0; at < 40; ++at) {
      std::string lines = row + row;
      lines[at] = control;
      char shown[8];
      std::snprintf(shown, sizeof shown, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(control)));
      std::string expected = row + row;
      expected.replace(at, 1, shown);
      EXPECT_EQ(LoggedLines(lines), expected) << "byte " << static_cast<int>(control) << " at " << at;
    }
  }
}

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
