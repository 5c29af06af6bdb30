/*
 * Checks that WriteOutput replaces a target only through a temporary and a rename, and that
 * refusals and stops leave the earlier files alone. The first tests run on the scripted file
 * system, whose journal and file list show the order of operations and any leftover; one of them
 * takes the same stop through BuildStandalone. The fixture tests repeat the refusals on a real
 * POSIX folder, where node types and links exist that the scripted one is not given here.
 */
#include "system/safe_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "app/command_line.h"
#include "author/standalone_builder.h"
#include "support/test_app.h"

namespace lfx {
namespace {

TEST(SafeOutput, WritesThroughATemporaryRenamedOverTheTarget) {
  TestApp app;
  app.fs.PutFile("C:\\work\\out.skr", "older");
  std::string error;
  ASSERT_TRUE(WriteOutput(app.fs, &app.control, "out.skr", {"in.txt"}, {"new ", "list"}, error)) << error;
  EXPECT_EQ(app.File("C:\\work\\out.skr"), "new list");
  // Comparing the complete list also catches a temporary that was left behind.
  EXPECT_EQ(app.fs.FilePaths(), std::vector<std::string>{"C:\\work\\out.skr"});
  // Written beside the target, then renamed: never opened in place.
  bool created = false, replaced = false;
  // The journal is read in order, so replaced becomes true only if a temporary was opened earlier.
  // The rfind with position 0 is a prefix test, because the temporary's name goes on after
  // "-new-"; the check for opening the target itself compares the whole string and so does not
  // trip on it.
  for (const std::string& operation : app.fs.Journal()) {
    if (operation.rfind("open for writing C:\\work\\out.skr.lfx-new-", 0) == 0) created = true;
    if (operation == "replace C:\\work\\out.skr") replaced = created;
    EXPECT_NE(operation, "open for writing C:\\work\\out.skr");
  }
  EXPECT_TRUE(replaced);
}

TEST(SafeOutput, AStopAskedForLeavesTheTargetAsItWas) {
  TestApp app;
  app.fs.PutFile("C:\\work\\out.skr", "older");
  app.control.StopAtQuestion(1);
  std::string error;
  bool stopped = false;
  // The input list is empty here, so the stop alone accounts for the refusal.
  EXPECT_FALSE(WriteOutput(app.fs, &app.control, "out.skr", {}, {"new"}, error, &stopped));
  EXPECT_TRUE(stopped);
  EXPECT_EQ(app.File("C:\\work\\out.skr"), "older");
  EXPECT_EQ(app.fs.FilePaths(), std::vector<std::string>{"C:\\work\\out.skr"});
}

TEST(SafeOutput, AnInputOrAFolderIsNeverReplaced) {
  TestApp app;
  app.fs.PutFile("C:\\work\\in.txt", "input");
  app.fs.PutFolder("C:\\work\\folder");
  struct Case {
    const char* path;
    const char* said;  // null: written
  } cases[] = {
      {"in.txt", "it is C:\\work\\in.txt, which this run reads"},
      {"C:\\work\\.\\in.txt", "it is C:\\work\\in.txt, which this run reads"},
      {"folder", "it is not a regular file"},
      {"new.skr", nullptr},
  };
  // The second path names the input with an extra ".\" in it, so comparing the spellings as given
  // would miss it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    const bool written = WriteOutput(app.fs, nullptr, c.path, {"C:\\work\\in.txt"}, {"x"}, error);
    EXPECT_EQ(written, c.said == nullptr) << error;
    if (c.said) EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
  EXPECT_EQ(app.File("C:\\work\\in.txt"), "input");
  EXPECT_EQ(app.File("C:\\work\\new.skr"), "x");
}

TEST(SafeOutput, TheBuilderStoppedBeforeTheRenameLeavesNothingBehind) {
  TestApp app;
  app.fs.PutFile("C:\\prog\\lingofix.exe", std::string(static_cast<size_t>(kPlainExeSize), 'P'));
  app.state.Patches.SetText("950\r\nVC\r\na.MAIN.K=1\r\n");
  app.control.StopAtQuestion(1);
  // Taken before the build, so that both a finished output and a stray temporary would show as a
  // difference.
  const auto before = app.fs.FilePaths();
  EXPECT_FALSE(BuildStandalone(app.context, StandaloneOptions(), "C:\\prog\\lingofix.exe", "list.skr"));
  EXPECT_EQ(app.fs.FilePaths(), before);
  EXPECT_TRUE(app.ui.boxes.empty());  // the program's end says it stopped
}

// On a real file system, in a folder of the test's own: device nodes (made with mknod),
// pipes, sockets and links to them are refused, and so is another name of an input.
class PosixSafeOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp fills in the X characters in place.
    char pattern[] = "/tmp/lfx-safe-output-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Runs even when SetUp fails; dir_ is then still empty and nothing is removed.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  void Put(const char* name, const std::string& data) {
    FILE* file = std::fopen(Path(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
  }
  std::string dir_;
};

TEST_F(PosixSafeOutputTest, OnlyRegularFilesAndNewNamesAreWritten) {
  Put("in.txt", "input");
  Put("old.skr", "older");
  const bool root = ::geteuid() == 0;
  // Making a device node needs privileges, so other users go without "null", and "link" points at
  // the pipe instead.
  if (root) ASSERT_EQ(::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Path("socket").c_str());
  // Binding creates the socket's node in the folder, and closing the descriptor does not remove
  // it, so it counts in the final listing.
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::symlink(root ? "null" : "fifo", Path("link").c_str()), 0);
  // A hard link is the same file under a second path, so resolving paths cannot reveal that it is
  // the input.
  ASSERT_EQ(::link(Path("in.txt").c_str(), Path("hard").c_str()), 0);
  ASSERT_EQ(::symlink("in.txt", Path("soft").c_str()), 0);

  PosixFileSystem fs;
  struct Case {
    const char* name;
    bool written;
    mode_t kind;  // what stays at the name
  } cases[] = {
      {"null", false, S_IFCHR}, {"fifo", false, S_IFIFO}, {"socket", false, S_IFSOCK}, {"link", false, S_IFLNK},
      {"hard", false, S_IFREG}, {"soft", false, S_IFLNK}, {"in.txt", false, S_IFREG},  {"old.skr", true, S_IFREG},
      {"new.skr", true, S_IFREG},
  };
  for (const Case& c : cases) {
    if (!root && std::string(c.name) == "null") continue;
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(WriteOutput(fs, nullptr, Path(c.name), {Path("in.txt")}, {"list"}, error), c.written) << error;
    EXPECT_EQ(error.empty(), c.written) << error;
    // lstat looks at the name itself: had a link been replaced by a regular file, stat could not
    // tell it from a link to one.
    struct stat info;
    ASSERT_EQ(::lstat(Path(c.name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
  }
  ::close(listening);
  std::string data, error;
  // Writing through "hard" or "soft" would have changed this content.
  ASSERT_TRUE(fs.ReadWhole(Path("in.txt"), data, error));
  EXPECT_EQ(data, "input");
  ASSERT_TRUE(fs.ReadWhole(Path("old.skr"), data, error));
  EXPECT_EQ(data, "list");
  // Nothing but what the test made and the new output: no temporary is left.
  EXPECT_EQ(std::system(("test $(ls -A '" + dir_ + "' | wc -l) -eq " + (root ? "9" : "8")).c_str()), 0);
}

}  // namespace
}  // namespace lfx
