// Bytes that texts and lines point into, alive as long as anyone holds them: a string of the
// program's own, or a file the platform has mapped. Holders see only the bytes.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lfx {

class ByteView : public std::string_view {
 public:
  explicit ByteView(std::string_view bytes) : std::string_view(bytes) {}
  virtual ~ByteView() = default;
  // Lets the system take back the memory that `length` bytes from `offset` on occupy while
  // nobody reads them; they read the same when next read. Only mapped files have such
  // memory: the page cache holds them.
  virtual void Unload(size_t offset, size_t length) const {
    (void)offset;
    (void)length;
  }
  void Unload() const { Unload(0, size()); }
};

using SharedBytes = std::shared_ptr<const ByteView>;

// Where `part` begins in `whole`, or npos when it does not lie wholly in it.
inline size_t OffsetIn(const ByteView& whole, std::string_view part) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(part.data());
  const uintptr_t begin = reinterpret_cast<uintptr_t>(whole.data());
  if (at < begin || at - begin > whole.size() || part.size() > whole.size() - (at - begin)) return std::string_view::npos;
  return at - begin;
}

// Gives back the pages of bytes that a pass reads front to back, every megabyte it leaves
// behind and the rest at its end: a large file and what is made of it are not held whole
// at once, and the pages read back the same when next wanted.
class PagesBehind {
 public:
  explicit PagesBehind(const SharedBytes& bytes) : bytes_(bytes), end_(bytes ? bytes->size() : 0) {}
  // A pass over the bytes from `from` to `to` only, beside others over the rest.
  PagesBehind(const SharedBytes& bytes, size_t from, size_t to)
      : bytes_(bytes), given_back_(from), end_(bytes ? std::min(to, bytes->size()) : 0) {}
  ~PagesBehind() { PassedAll(); }
  PagesBehind(const PagesBehind&) = delete;
  PagesBehind& operator=(const PagesBehind&) = delete;
  // The pass has come to `part`; bytes elsewhere are ignored.
  void Passed(const char* part) {
    if (!bytes_) return;
    const size_t at = OffsetIn(*bytes_, std::string_view(part, 0));
    if (at != std::string_view::npos && at >= given_back_ + kEvery && at <= end_) GiveBack(at);
  }
  void PassedAll() { GiveBack(end_); }

 private:
  static constexpr size_t kEvery = size_t{1} << 20;
  void GiveBack(size_t to) {
    if (to > given_back_) bytes_->Unload(given_back_, to - given_back_);
    given_back_ = to;
  }
  const SharedBytes& bytes_;
  size_t given_back_ = 0;
  size_t end_;
};

inline SharedBytes ShareBytes(std::string bytes) {
  struct Held : ByteView {
    explicit Held(std::string&& text) : ByteView(std::string_view()), bytes(std::move(text)) {
      static_cast<std::string_view&>(*this) = bytes;
    }
    std::string bytes;
  };
  return std::make_shared<const Held>(std::move(bytes));
}

}  // namespace lfx
