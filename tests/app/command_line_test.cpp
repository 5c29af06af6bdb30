/*
 * Holds the command line's pure functions to tables of inputs and expected results. The tests
 * follow the order of a start: arguments become a list file name and option lines, the presence of
 * that name and the program's length choose the mode and the face, and a version line is accepted
 * or refused. No file system or window takes part, so a row is complete in itself and can be added
 * alone.
 */
#include "app/command_line.h"
#include "skr/version_line.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

using Args = std::vector<std::string>;

// Option names come out in upper case whatever their case was. QUIET and ASK keep one character of
// their value, so "-quiet=1yes" gives "QUIET=1", while PATH keeps its whole value. Without -FILE=
// the options are dropped, not kept for later.
TEST(CommandLine, Parsing) {
  struct Case {
    const char* name;
    Args args;
    bool has_file;
    std::string file;
    std::vector<std::string> options;
  } cases[] = {
      {"nothing", {}, false, "", {}},
      {"lower-case prefix", {"-file=list.skr"}, true, "list.skr", {}},
      {"last -FILE= wins", {"-FILE=a.skr", "-FILE=b.skr"}, true, "b.skr", {}},
      {"star is a blank", {"-FILE=my*list.skr"}, true, "my list.skr", {}},
      {"empty name", {"-FILE="}, true, "", {}},
      {"name keeps its case", {"-FiLe=My.SKR"}, true, "My.SKR", {}},
      {"options in argument order",
       {"-FILE=l", "-QUIET=1", "-ASK=0", "-PATH=C:\\Games\\Vice"},
       true,
       "l",
       {"QUIET=1", "ASK=0", "PATH=C:\\Games\\Vice"}},
      {"one value character", {"-FILE=l", "-quiet=1yes", "-Ask=0"}, true, "l", {"QUIET=1", "ASK=0"}},
      {"empty values", {"-FILE=l", "-QUIET=", "-ASK=", "-PATH="}, true, "l", {"QUIET=", "ASK=", "PATH="}},
      {"path keeps its case", {"-path=..\\Game Dir", "-FILE=l"}, true, "l", {"PATH=..\\Game Dir"}},
      {"options without -FILE= do nothing", {"-QUIET=1", "-PATH=x"}, false, "", {}},
      {"other arguments ignored", {"FILE=x", "--FILE=y", "-FILEX", "-FILE=z"}, true, "z", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.has_file, c.has_file);
    EXPECT_EQ(parsed.file_name, c.file);
    EXPECT_EQ(parsed.option_lines, c.options);
  }
}

// 300 characters and "*x" must come back as 302 characters, the star turned into a blank and
// nothing cut off.
TEST(CommandLine, LongFileNamesAreKeptWhole) {
  CommandLine parsed = ParseCommandLine({"-FILE=" + std::string(300, 'n') + "*x"});
  EXPECT_EQ(parsed.file_name, std::string(300, 'n') + " x");
}

TEST(CommandLine, VersionLineProblems) {
  EXPECT_EQ(VersionLineProblem("950"), "");
  EXPECT_EQ(VersionLineProblem("9500"), "the version line \"9500\" is not one a patcher accepts (three characters, the first 9)");
  // The literal is split after \xBF because a hexadecimal escape takes in all the hexadecimal
  // digits that follow, here 950. Comparing 47 characters checks the beginning of the message and
  // leaves the rest free.
  EXPECT_EQ(VersionLineProblem("\xEF\xBB\xBF" "950").compare(0, 47, "the list begins with a UTF-8 byte order mark (b"), 0);
}

TEST(CommandLine, ModeAndFace) {
  // The Windows program is exactly its plain size; a Linux one may be shorter (stripped).
  constexpr PlainProgram kWindows{kWindowsPlainExeSize, true};
  constexpr PlainProgram kLinux{kLinuxPlainExeSize, false};
  // A list file decides before the length does: with has_file set, even a length that is refused
  // without it gives kListFile. Otherwise one byte above the plain size means an appended list.
  struct Case {
    PlainProgram plain;
    bool has_file;
    int64_t length;
    Mode mode;
    Face face;
  } cases[] = {
      {kWindows, false, kWindowsPlainExeSize, Mode::kPlain, Face::kFileSelection},
      {kWindows, false, kWindowsPlainExeSize + 1, Mode::kStandalone, Face::kProgress},
      {kWindows, false, kWindowsPlainExeSize - 1, Mode::kRefused, Face::kProgress},
      {kWindows, false, 0, Mode::kRefused, Face::kProgress},
      {kWindows, true, kWindowsPlainExeSize, Mode::kListFile, Face::kProgress},
      {kWindows, true, kWindowsPlainExeSize - 1, Mode::kListFile, Face::kProgress},
      {kWindows, true, kWindowsPlainExeSize + 500, Mode::kListFile, Face::kProgress},
      {kLinux, false, kLinuxPlainExeSize, Mode::kPlain, Face::kFileSelection},
      {kLinux, false, 300000, Mode::kPlain, Face::kFileSelection},
      // A Windows patcher's length is no Linux patcher's: the list would be read from the middle.
      {kLinux, false, kWindowsPlainExeSize + 500, Mode::kPlain, Face::kFileSelection},
      {kLinux, false, kLinuxPlainExeSize + 1, Mode::kStandalone, Face::kProgress},
      {kLinux, true, 300000, Mode::kListFile, Face::kProgress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.plain.size) + " " + std::to_string(c.has_file) + " " + std::to_string(c.length));
    EXPECT_EQ(ChooseMode(c.has_file, c.length, c.plain), c.mode);
    EXPECT_EQ(ChooseFace(c.has_file, c.length, c.plain), c.face);
  }
}

// Length three and a leading 9 are the whole rule, so "9xx" passes though it is no number, and "
// 950" fails for its fourth character.
TEST(CommandLine, VersionLineTest) {
  for (const char* accepted : {"950", "920", "9xx", "999"}) EXPECT_TRUE(IsAcceptedVersionLine(accepted)) << accepted;
  for (const char* refused : {"095", "95", "9500", "", " 950", "850"}) {
    EXPECT_FALSE(IsAcceptedVersionLine(refused)) << refused;
  }
}

}  // namespace
}  // namespace lfx
