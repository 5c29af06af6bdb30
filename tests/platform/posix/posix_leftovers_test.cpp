// The temporary names of ended runs, on a real folder: only this machine's exact shapes go.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"

namespace lfx {
namespace {

// An expected 0 means the name is refused. The refused names each depart from the accepted shape,
// such as 11 or 13 hex digits instead of 12, capitals among them, or a process number that is
// empty, starts with 0 or runs to ten digits.
TEST(PosixLeftovers, TheShapeOfATemporaryName) {
  const struct {
    const char* name;
    long process;
  } cases[] = {
      {"american.gxt.lfx-new-4242-0123456789ab", 4242}, {"AMERICAN.GXT.lfx-keep-7-ffffffffffff", 7},
      {"a.Gxt.lfx-copy-123456789-000000000000", 123456789}, {"american.gxt.lfx-new-4242-0123456789a", 0},
      {"american.gxt.lfx-new-4242-0123456789abc", 0},       {"american.gxt.lfx-new-4242-0123456789AB", 0},
      {"american.gxt.lfx-new-04242-0123456789ab", 0},       {"american.gxt.lfx-new--0123456789ab", 0},
      {"american.gxt.lfx-new-4242x-0123456789ab", 0},       {"american.gxt.lfx-old-4242-0123456789ab", 0},
      {"american.txt.lfx-new-4242-0123456789ab", 0},        {".gxt.lfx-new-4242-0123456789ab", 0},
      {"american.gxt", 0},                                  {"american.gxt.lfx-new-1234567890-0123456789ab", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PosixFileSystem::TemporaryNameProcess(c.name), c.process) << c.name;
}

TEST(PosixLeftovers, OnlyNamesOfEndedRunsAreRemoved) {
  char pattern[] = "/tmp/lfx-left-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  // The child ends at once and waitpid reaps it, so its number belongs to no process. Unreaped, it
  // would remain a zombie that kill(pid, 0) still finds.
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), alive = std::to_string(getpid());
  // A failed ASSERT in here returns from the lambda only; the test itself goes on.
  auto put = [&root](const std::string& name) {
    FILE* f = std::fopen((root + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fclose(f);
  };
  mkdir((root + "/backup").c_str(), 0755);
  mkdir((root + "/backup/orig").c_str(), 0755);
  mkdir((root + "/backup/orig/deeper").c_str(), 0755);
  // The order counts, since the returned list is compared as a vector: the root first, then
  // backup, then backup/orig.
  const std::vector<std::string> gone = {"a.gxt.lfx-new-" + dead + "-0123456789ab",
                                         "backup/a.gxt.lfx-keep-" + dead + "-0123456789ab",
                                         "backup/orig/a.gxt.lfx-copy-" + dead + "-0123456789ab"};
  // Each stays for a reason of its own: a running process, 11 hex digits, a folder one level too
  // deep, a plain name.
  const std::vector<std::string> kept = {"a.gxt.lfx-new-" + alive + "-0123456789ab",
                                         "a.gxt.lfx-new-" + dead + "-0123456789a",
                                         "backup/orig/deeper/a.gxt.lfx-copy-" + dead + "-0123456789ab", "a.gxt"};
  for (const auto& name : gone) put(name);
  for (const auto& name : kept) put(name);
  // The shape is right and the process has ended, so only being a symbolic link spares this one.
  const std::string link = "a.gxt.lfx-new-" + dead + "-00000000000a";
  ASSERT_EQ(symlink((root + "/a.gxt").c_str(), (root + "/" + link).c_str()), 0);

  std::vector<std::string> expected;
  for (const auto& name : gone) expected.push_back(root + "/" + name);
  EXPECT_EQ(PosixFileSystem::RemoveLeftovers(root), expected);
  for (const auto& name : gone) EXPECT_NE(access((root + "/" + name).c_str(), F_OK), 0) << name;
  for (const auto& name : kept) EXPECT_EQ(access((root + "/" + name).c_str(), F_OK), 0) << name;
  // lstat looks at the link itself, where access would follow it to a.gxt.
  struct stat info;
  EXPECT_EQ(lstat((root + "/" + link).c_str(), &info), 0);
  std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
}  // namespace lfx
