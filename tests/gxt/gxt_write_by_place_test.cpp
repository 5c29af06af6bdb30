// A large vice city file's blocks are made on several threads, each putting its stretch of
// the file where it stands. On real threads and a real file, the bytes are those the write
// in order makes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gxt/gxt_format.h"
#include "platform/posix/posix_side_work.h"
#include "platform/posix/posix_writer_thread.h"
#include "support/gxt_bytes.h"
#include "support/read_back.h"

namespace lfx {
namespace {

using namespace testing_bytes;

TEST(GxtWriteByPlaceTest, BlocksMadeOnThreadsAreTheBlocksMadeInOrder) {
  std::vector<std::pair<std::string, std::vector<Entry>>> tables;
  for (int t = 0; t < 30; ++t) {
    std::vector<Entry> entries;
    for (int k = 0; k < 1500; ++k) {
      entries.push_back({"K" + std::to_string(1000 + k), "table " + std::to_string(t) + " text " + std::to_string(k) +
                                                             std::string(static_cast<size_t>(k % 60), 'x')});
    }
    tables.push_back({t == 0 ? "MAIN" : "T" + std::to_string(t), entries});
  }
  TableStore store;
  ASSERT_EQ(ReadGxt(MultiFile(tables), store).error, GxtError::kNone);
  // Changed, added and new: blocks copied as they stand, others made anew, one of a new table.
  for (int t = 0; t < 30; t += 3) store.SetValue(t, 7, TextFromBytes("changed in table " + std::to_string(t)));
  store.AppendEntry(4, "ADDED", TextFromBytes("added"));
  store.AppendEntry(store.AddTable("NEW"), "N", TextFromBytes("in a new table"));

  std::string in_order, error;
  ASSERT_TRUE(WriteGxt(store, true, in_order, error)) << error;
  // Threads of their own, however many processors the machine has.
  struct ThreeThreads : PosixSideWork {
    int Helpers() const override { return 3; }
  } threads;
  ASSERT_GE(static_cast<int64_t>(in_order.size()), threads.BytesWorthATask()) << "large enough to go by place";

  char pattern[] = "/tmp/lfx-by-place-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern, path = folder + "/out";
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  std::unique_ptr<OutputFile> file = OpenWriterThread(fd);
  ASSERT_TRUE(WriteGxt(store, true, *file, error, &threads)) << error;
  ASSERT_TRUE(file->Commit(error)) << error;
  EXPECT_TRUE(ReadBack(path) == in_order);
  std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
}  // namespace lfx
