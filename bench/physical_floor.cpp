// The physical floor of a run: its inputs read and its output's bytes written from memory,
// the fastest way a save can go: pieces of 1 MiB put where they stand (pwrite), each 8 MiB
// sent on to the disk at once (sync_file_range), and the flush at the end (fsync).
//
//   bench-physical-floor OUTPUT SIZE INPUT...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench-physical-floor OUTPUT SIZE INPUT...\n");
    return 2;
  }
  constexpr size_t kPiece = size_t{1} << 20;
  constexpr off_t kSendEvery = off_t{8} << 20;
  std::vector<char> buffer(kPiece, 'x');
  for (int i = 3; i < argc; ++i) {
    const int in = ::open(argv[i], O_RDONLY);
    if (in < 0) return 1;
    while (::read(in, buffer.data(), kPiece) > 0) {
    }
    ::close(in);
  }
  const off_t size = std::strtoll(argv[2], nullptr, 10);
  const int out = ::open(argv[1], O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (out < 0) return 1;
  off_t sent = 0;
  for (off_t at = 0; at < size;) {
    const size_t now = static_cast<size_t>(size - at < off_t{kPiece} ? size - at : off_t{kPiece});
    if (::pwrite(out, buffer.data(), now, at) != static_cast<ssize_t>(now)) return 1;
    at += static_cast<off_t>(now);
    if (at - sent >= kSendEvery || at == size) {
      ::sync_file_range(out, sent, at - sent, SYNC_FILE_RANGE_WRITE);
      sent = at;
    }
  }
  return ::fsync(out) == 0 && ::close(out) == 0 ? 0 : 1;
}
