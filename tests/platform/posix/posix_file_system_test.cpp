#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace lfx {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lfx-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
  void Put(const std::string& relative, const std::string& data) {
    std::string path = root + "/" + relative;
    std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  std::string root;
  PosixFileSystem fs;
};

TEST_F(PosixFileSystemTest, BackslashesAndCaseOfMissingNamesBelowTheGameFolder) {
  Put("game/TEXT/AMERICAN.GXT", "data");
  std::string data, error;
  // Until the game folder is known, every name is exact.
  EXPECT_FALSE(fs.IsFile(root + "/game/text/american.gxt"));
  fs.SetGameFolder(root + "\\game\\");
  ASSERT_TRUE(fs.ReadWhole(root + "\\game\\text\\american.gxt", data, error)) << error;
  EXPECT_EQ(data, "data");
  EXPECT_TRUE(fs.IsFile(root + "/game/text/american.gxt"));
  EXPECT_TRUE(fs.IsDirectory(root + "\\game\\Text"));
  // A new file goes into the folder that exists, under the name given.
  ASSERT_TRUE(fs.WriteWhole(root + "\\game\\text\\new.gxt", "n", error)) << error;
  EXPECT_EQ(access((root + "/game/TEXT/new.gxt").c_str(), F_OK), 0);
  EXPECT_EQ(fs.Resolve(root + "\\game\\text\\gta Lingofix Backup\\a.gxt"),
            root + "/game/TEXT/gta Lingofix Backup/a.gxt");
}

TEST_F(PosixFileSystemTest, TheGameFolderItselfIsExact) {
  Put("game/TEXT/AMERICAN.GXT", "data");
  // A folder named in other capitals is another folder on this system.
  fs.SetGameFolder(root + "/GAME");
  EXPECT_FALSE(fs.IsFile(root + "/GAME/text/american.gxt"));
  EXPECT_FALSE(fs.IsFile(root + "/game/text/american.gxt"));
  fs.SetGameFolder(root + "/game/");
  EXPECT_TRUE(fs.IsFile(root + "/game/text/american.gxt"));
  EXPECT_FALSE(fs.IsFile(root + "/gamex/text/american.gxt"));
  // Relative game folders work alike.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(root.c_str()), 0);
  fs.SetGameFolder(".\\game\\");
  EXPECT_TRUE(fs.IsFile(".\\game\\text\\american.gxt"));
  EXPECT_EQ(fs.Resolve(".\\game\\text\\american.gxt"), "./game/TEXT/AMERICAN.GXT");
  EXPECT_EQ(fs.FileKey(".\\game\\text\\AMERICAN.gxt"), fs.FileKey(".\\game\\TEXT\\american.GXT"));
  EXPECT_EQ(chdir(cwd), 0);
  std::free(cwd);
}

TEST_F(PosixFileSystemTest, ExactNameWinsOverAnotherCase) {
  Put("game/text/a.gxt", "lower");
  Put("game/TEXT/a.gxt", "upper");
  fs.SetGameFolder(root + "/game");
  std::string data, error;
  ASSERT_TRUE(fs.ReadWhole(root + "/game/TEXT/a.gxt", data, error));
  EXPECT_EQ(data, "upper");
  ASSERT_TRUE(fs.ReadWhole(root + "/game/text/a.gxt", data, error));
  EXPECT_EQ(data, "lower");
}

TEST_F(PosixFileSystemTest, ReadOnlyCopyReplaceAndFolders) {
  Put("a.gxt", "one");
  chmod((root + "/a.gxt").c_str(), 0444);
  EXPECT_TRUE(fs.IsReadOnly(root + "/a.gxt"));
  EXPECT_FALSE(fs.IsReadOnly(root + "/absent.gxt"));
  std::string error;
  EXPECT_TRUE(fs.CreateFolder(root + "/backup"));
  EXPECT_FALSE(fs.CreateFolder(root + "/backup"));
  ASSERT_TRUE(fs.CopyReplacing(root + "/a.gxt", root + "/backup/a.gxt", error)) << error;
  ASSERT_TRUE(fs.WriteWhole(root + "/b.new", "two", error));
  ASSERT_TRUE(fs.Replace(root + "/b.new", root + "/backup/a.gxt", error));
  std::string data;
  ASSERT_TRUE(fs.ReadWhole(root + "/backup/a.gxt", data, error));
  EXPECT_EQ(data, "two");
  EXPECT_FALSE(fs.IsFile(root + "/b.new"));
  EXPECT_FALSE(fs.ReadWhole(root + "/backup", data, error));
  EXPECT_FALSE(fs.WriteWhole(root + "/missing/x", "x", error));
  EXPECT_FALSE(error.empty());
}

// A kept copy is a file of its own beside its target, never a second name of its source: a
// program that later writes the source in place leaves it as it was. The same holds for a
// copy made unflushed and flushed afterwards, as a run's helpers make theirs.
TEST_F(PosixFileSystemTest, ACopyBesideIsAFileOfItsOwn) {
  for (const bool unflushed : {false, true}) {
    SCOPED_TRACE(unflushed ? "unflushed, then flushed" : "flushed");
    Put("text/a.gxt", "original");
    Put("backup/a.gxt", "older backup");
    std::string error, data, copy;
    auto inode = [this](const std::string& path) {
      struct stat info;
      return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    auto copy_beside = [&](const std::string& from, const std::string& beside) {
      return unflushed ? fs.CopyBesideUnflushed(from, beside, copy, error) : fs.CopyBeside(from, beside, copy, error);
    };
    ASSERT_TRUE(copy_beside(root + "/text/a.gxt", root + "/backup/a.gxt")) << error;
    EXPECT_EQ(copy.rfind(root + "/backup/a.gxt.lfx-keep-", 0), 0u) << copy;
    EXPECT_NE(inode(copy), inode(root + "/text/a.gxt"));
    if (unflushed) EXPECT_TRUE(fs.Flush(copy, error)) << error;
    FILE* in_place = std::fopen((root + "/text/a.gxt").c_str(), "r+b");
    ASSERT_NE(in_place, nullptr);
    std::fputs("OVERWRITTEN", in_place);
    std::fclose(in_place);
    ASSERT_TRUE(fs.ReadWhole(copy, data, error));
    EXPECT_EQ(data, "original");
    ASSERT_TRUE(fs.Replace(copy, root + "/backup/a.gxt", error)) << error;
    EXPECT_EQ(fs.FileNames(root + "/backup"), (std::vector<std::string>{"a.gxt"}));
    // What cannot be read is an error, and leaves nothing behind; nor can a missing file be flushed.
    EXPECT_FALSE(copy_beside(root + "/text/absent.gxt", root + "/backup/c.gxt"));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fs.FileNames(root + "/backup"), (std::vector<std::string>{"a.gxt"}));
    error.clear();
    EXPECT_FALSE(fs.Flush(root + "/backup/c.gxt", error));
    EXPECT_FALSE(error.empty());
  }
}

// Backups that an earlier version kept as second names of the game's files become files of
// their own; the game's file keeps its name and file, and a name outside the folder (a game
// folder copied with cp -al) is left alone.
TEST_F(PosixFileSystemTest, SecondNamesAmongGameFilesAndBackupsAreSeparated) {
  Put("text/a.gxt", "game a");
  Put("text/b.gxt", "game b");
  Put("text/notes.txt", "not a game file");
  ASSERT_EQ(system(("mkdir -p '" + root + "/text/backup/Original'").c_str()), 0);
  for (const char* name : {"/text/backup/a.gxt", "/text/backup/Original/a.gxt"}) {
    ASSERT_EQ(link((root + "/text/a.gxt").c_str(), (root + name).c_str()), 0);
  }
  ASSERT_EQ(link((root + "/text/b.gxt").c_str(), (root + "/elsewhere.gxt").c_str()), 0);
  ASSERT_EQ(link((root + "/text/notes.txt").c_str(), (root + "/text/backup/notes.txt").c_str()), 0);
  auto stat_of = [this](const std::string& relative) {
    struct stat info = {};
    lstat((root + "/" + relative).c_str(), &info);
    return info;
  };
  const ino_t game = stat_of("text/a.gxt").st_ino;
  std::string error, data;
  EXPECT_EQ(fs.SeparateSharedFiles(root + "/text", error),
            (std::vector<std::string>{root + "/text/backup/Original/a.gxt", root + "/text/backup/a.gxt"}));
  EXPECT_EQ(error, "");
  EXPECT_EQ(stat_of("text/a.gxt").st_ino, game);
  for (const char* name : {"text/a.gxt", "text/backup/a.gxt", "text/backup/Original/a.gxt"}) {
    EXPECT_EQ(stat_of(name).st_nlink, 1u) << name;
    ASSERT_TRUE(fs.ReadWhole(root + "/" + name, data, error));
    EXPECT_EQ(data, "game a");
  }
  EXPECT_NE(stat_of("text/backup/a.gxt").st_ino, stat_of("text/backup/Original/a.gxt").st_ino);
  EXPECT_EQ(stat_of("text/b.gxt").st_nlink, 2u);
  EXPECT_EQ(stat_of("text/notes.txt").st_nlink, 2u);
  EXPECT_TRUE(fs.SeparateSharedFiles(root + "/text", error).empty());
}

// A stamp tells the file at a path apart from its next state: written in place (even at the
// same size with its old time stamp put back), or replaced.
TEST_F(PosixFileSystemTest, StampsChangeWithEveryChangeOfTheFile) {
  Put("a.gxt", "one");
  FileStamp first, again, later;
  ASSERT_TRUE(fs.StampOf(root + "/a.gxt", first));
  ASSERT_TRUE(fs.StampOf(root + "/a.gxt", again));
  EXPECT_EQ(first, again);
  EXPECT_EQ(first.size, 3);
  EXPECT_FALSE(fs.StampOf(root + "/absent.gxt", later));
  struct stat info;
  ASSERT_EQ(stat((root + "/a.gxt").c_str(), &info), 0);
  Put("a.gxt", "two");
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, (root + "/a.gxt").c_str(), times, 0), 0);
  ASSERT_TRUE(fs.StampOf(root + "/a.gxt", later));
  EXPECT_EQ(later.written, first.written);
  EXPECT_NE(later, first);
  std::string error;
  ASSERT_TRUE(fs.WriteWhole(root + "/a.new", "two", error));
  ASSERT_TRUE(fs.Replace(root + "/a.new", root + "/a.gxt", error));
  ASSERT_TRUE(fs.StampOf(root + "/a.gxt", again));
  EXPECT_NE(again.file, later.file);
}

// A file told how much will come sets that room aside, but its length is what was written:
// a save that was told too much must not end in zeros.
TEST_F(PosixFileSystemTest, ExpectedSizeLeavesTheLengthToTheWrites) {
  std::string error, data;
  std::unique_ptr<OutputFile> file = fs.CreateOutput(root + "/out.gxt", error);
  ASSERT_NE(file, nullptr) << error;
  file->Expect(1 << 20);
  file->Put("abc", 3);
  ASSERT_TRUE(file->Commit(error)) << error;
  ASSERT_TRUE(fs.ReadWhole(root + "/out.gxt", data, error));
  EXPECT_EQ(data, "abc");
}

// Large files are mapped, small ones read; holders see the same bytes either way, the bytes
// stay readable after the file is replaced (as a save does) and after their memory is given
// back, and the limit holds for both.
TEST_F(PosixFileSystemTest, SharedReadsOfSmallAndLargeFiles) {
  std::string large(3 << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4096);
  Put("small.gxt", "small bytes");
  Put("large.gxt", large);
  std::string error;
  SharedBytes small, mapped;
  ASSERT_TRUE(fs.ReadSharedUpTo(root + "/small.gxt", 100, small, error)) << error;
  EXPECT_EQ(*small, "small bytes");
  ASSERT_TRUE(fs.ReadSharedUpTo(root + "/large.gxt", kMaxFileBytes, mapped, error)) << error;
  ASSERT_TRUE(fs.WriteWhole(root + "/new.gxt", "replaced", error));
  ASSERT_TRUE(fs.Replace(root + "/new.gxt", root + "/large.gxt", error)) << error;
  EXPECT_TRUE(*mapped == large);
  // Giving the pages back loses nothing: they are read again from the (replaced) file's own
  // pages, not from the file now at that path.
  mapped->Unload();
  EXPECT_TRUE(*mapped == large);
  // So does giving back a part that begins and ends inside pages, or runs past the end.
  for (const auto& part : {std::pair<size_t, size_t>{5000, 9000}, {1, 1}, {large.size() - 3, 100}, {large.size() + 8, 1}}) {
    mapped->Unload(part.first, part.second);
    EXPECT_TRUE(*mapped == large) << part.first;
  }

  SharedBytes refused;
  EXPECT_FALSE(fs.ReadSharedUpTo(root + "/small.gxt", 5, refused, error));
  EXPECT_NE(error.find("larger than 5 bytes"), std::string::npos) << error;
  EXPECT_FALSE(fs.ReadSharedUpTo(root + "/large.gxt", 4, refused, error));
  EXPECT_FALSE(fs.ReadSharedUpTo(root + "/absent.gxt", 100, refused, error));
  EXPECT_FALSE(fs.ReadSharedUpTo(root, 100, refused, error));
  EXPECT_EQ(refused, nullptr);
}

}  // namespace
}  // namespace lfx
