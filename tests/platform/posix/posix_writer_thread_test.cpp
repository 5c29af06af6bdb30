#include "platform/posix/posix_writer_thread.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/read_back.h"

namespace lfx {
namespace {

// Bytes that differ from piece to piece, so a piece written twice, lost or out of order shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(PosixWriterThreadTest, WritesEveryByteInOrderWhateverTheSizesOfThePuts) {
  char pattern[] = "/tmp/lfx-writer-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern, path = folder + "/out";
  // Around the writer's own pieces: empty, tiny, exactly a piece, many pieces in one put.
  const size_t kPiece = size_t{1} << 20;
  struct Case {
    const char* name;
    std::vector<size_t> puts;
  } cases[] = {
      {"nothing", {}},
      {"a few bytes", {1, 0, 7}},
      {"exactly a piece", {kPiece}},
      {"pieces and a half, unevenly", {kPiece - 1, 2, 3 * kPiece + 17, 12, kPiece / 2}},
      {"more than the pieces held at once", {11 * kPiece + 5}},
  };
  for (const Case& c : cases) {
    size_t total = 0;
    for (size_t size : c.puts) total += size;
    const std::string bytes = Pattern(total);
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    std::unique_ptr<OutputFile> file = OpenWriterThread(fd);
    file->Expect(static_cast<int64_t>(total));
    size_t at = 0;
    for (size_t size : c.puts) {
      file->Put(bytes.data() + at, size);
      at += size;
    }
    std::string error;
    EXPECT_TRUE(file->Commit(error)) << c.name << ": " << error;
    EXPECT_TRUE(ReadBack(path) == bytes) << c.name;
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

// Small files are written where Put is called, large ones on the thread: both say so.
TEST(PosixWriterThreadTest, AFailedWriteIsReportedAndLaterPutsDoNotWait) {
  for (int64_t expected : {int64_t{0}, int64_t{64} << 20}) {
    int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    std::unique_ptr<OutputFile> file = OpenWriterThread(fd);
    file->Expect(expected);
    const std::string piece(size_t{1} << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 64; ++i) file->Put(piece.data(), piece.size());
    std::string error;
    EXPECT_FALSE(file->Commit(error)) << expected;
    EXPECT_EQ(error, "The disk is full");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

// A large file takes its parts by place, from threads of their own, in any order; a small one,
// or one that bytes in order went to already, does not.
TEST(PosixWriterThreadTest, PartsPutByPlaceFromThreadsLandWhereTheyBelong) {
  char pattern[] = "/tmp/lfx-writer-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern, path = folder + "/out";
  const std::string bytes = Pattern((size_t{9} << 20) + 3);
  const size_t kPart = 300001;
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  std::unique_ptr<OutputFile> file = OpenWriterThread(fd);
  file->Expect(static_cast<int64_t>(bytes.size()));
  ASSERT_TRUE(file->TakesBytesAt());
  std::vector<std::thread> threads;
  for (size_t k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      // Each thread its own parts, the last first.
      for (size_t part = (bytes.size() + kPart - 1) / kPart; part-- > 0;) {
        if (part % 4 != k) continue;
        const size_t at = part * kPart;
        file->PutAt(static_cast<int64_t>(at), bytes.data() + at, std::min(kPart, bytes.size() - at));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::string error;
  EXPECT_TRUE(file->Commit(error)) << error;
  EXPECT_TRUE(ReadBack(path) == bytes);

  for (bool put_first : {false, true}) {
    fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    file = OpenWriterThread(fd);
    file->Expect(put_first ? int64_t{64} << 20 : 1000);
    if (put_first) file->Put("TABL", 4);
    EXPECT_FALSE(file->TakesBytesAt()) << put_first;
    file.reset();
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(PosixWriterThreadTest, AFailedWriteByPlaceIsReported) {
  int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  std::unique_ptr<OutputFile> file = OpenWriterThread(fd);
  file->Expect(int64_t{64} << 20);
  ASSERT_TRUE(file->TakesBytesAt());
  const std::string piece(size_t{1} << 20, 'x');
  for (int i = 0; i < 64; ++i) file->PutAt(int64_t{i} << 20, piece.data(), piece.size());
  std::string error;
  EXPECT_FALSE(file->Commit(error));
  EXPECT_EQ(error, "The disk is full");
}

TEST(PosixWriterThreadTest, AFileDroppedWithoutCommitEndsItsThread) {
  char pattern[] = "/tmp/lfx-writer-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern, path = folder + "/out";
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  {
    std::unique_ptr<OutputFile> file = OpenWriterThread(fd);
    const std::string bytes = Pattern(size_t{5} << 20);
    file->Put(bytes.data(), bytes.size());
  }
  // The descriptor is closed with the file: the same number is free again.
  int next = ::open(path.c_str(), O_RDONLY);
  EXPECT_EQ(next, fd);
  ::close(next);
  std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
}  // namespace lfx
