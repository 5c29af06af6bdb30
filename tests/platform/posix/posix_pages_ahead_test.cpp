#include "platform/posix/posix_pages_ahead.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_mapped_file.h"

namespace lfx {
namespace {

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// How many of the pages of [at, at + size) are in memory.
size_t Resident(char* at, size_t size) {
  std::vector<unsigned char> pages((size + kPage - 1) / kPage);
  if (mincore(at, size, pages.data()) != 0) return 0;
  size_t count = 0;
  for (unsigned char page : pages) count += page & 1;
  return count;
}

// Writes `bytes` into `fd` in pieces of `piece`, then closes it.
struct Feeder {
  static void* Run(void* self) {
    Feeder& feeder = *static_cast<Feeder*>(self);
    for (size_t at = 0; at < feeder.bytes.size();) {
      const ssize_t wrote = write(feeder.fd, feeder.bytes.data() + at, std::min(feeder.piece, feeder.bytes.size() - at));
      if (wrote <= 0) break;
      at += static_cast<size_t>(wrote);
    }
    close(feeder.fd);
    return nullptr;
  }
  int fd;
  std::string bytes;
  size_t piece;
};

// Bytes that differ from page to page, so that a page read twice or skipped shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
  return bytes;
}

SharedBytes ReadThroughPipe(const std::string& bytes, size_t piece, size_t limit) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  Feeder feeder{ends[1], bytes, piece};
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, nullptr, &Feeder::Run, &feeder), 0);
  SharedBytes read = ReadAllOfStream(ends[0], limit);
  close(ends[0]);
  pthread_join(thread, nullptr);
  return read;
}

TEST(PosixPagesAheadTest, AStreamOfManyMegabytesReadsBackByteForByte) {
  // In pieces of odd sizes, so that reads end inside pages and the pages made ready ahead meet
  // bytes that came before them.
  const std::string bytes = Pattern((size_t{23} << 20) + 12345);
  const SharedBytes read = ReadThroughPipe(bytes, 300001, size_t{1} << 30);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), bytes.size());
  EXPECT_TRUE(std::string_view(*read) == bytes);
}

TEST(PosixPagesAheadTest, AStreamOverItsLimitIsRefusedOnceTheReadingPassesIt) {
  // One byte over: the reading takes the whole stream before it knows, and the feeder ends.
  const std::string bytes = Pattern(size_t{12} << 20);
  EXPECT_FALSE(ReadThroughPipe(bytes, 1 << 16, (size_t{12} << 20) - 1));
  const SharedBytes whole = ReadThroughPipe(bytes, 1 << 16, size_t{12} << 20);
  ASSERT_TRUE(whole);
  EXPECT_TRUE(std::string_view(*whole) == bytes);
}

TEST(PosixPagesAheadTest, PagesGoAheadOfALargeReadingAndThoseBeyondItsEndAreGivenBack) {
  const size_t reserved = size_t{64} << 20;
  char* at = static_cast<char*>(mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(at, MAP_FAILED);
  const size_t got = (size_t{2} << 20) + 100;
  std::memset(at, 'x', got);
  {
    PagesAhead pages(at, reserved);
    pages.Reached(got);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Resident(at + (size_t{3} << 20), size_t{1} << 20) == 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(Resident(at + (size_t{3} << 20), size_t{1} << 20), 0u) << "no page was made ready ahead";
    pages.Stop(got);
  }
  // The stream's own pages stay, the last one with them; none beyond it.
  const size_t kept = (got + kPage - 1) / kPage;
  EXPECT_EQ(Resident(at, kept * kPage), kept);
  EXPECT_EQ(Resident(at + kept * kPage, reserved - kept * kPage), 0u);
  EXPECT_EQ(at[got - 1], 'x');
  munmap(at, reserved);
}

TEST(PosixPagesAheadTest, ASmallStreamStartsNoThread) {
  const size_t reserved = size_t{16} << 20;
  char* at = static_cast<char*>(mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(at, MAP_FAILED);
  {
    PagesAhead pages(at, reserved);
    pages.Reached(4096);
    // Long enough for a thread to have touched pages, had one started.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Resident(at, reserved), 0u);
  }
  munmap(at, reserved);
}

}  // namespace
}  // namespace lfx
