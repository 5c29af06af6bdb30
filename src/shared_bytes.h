// Bytes that texts and lines point into, alive as long as anyone holds them: a string of the
// program's own, or a file the platform has mapped. Holders see only the bytes.
#pragma once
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
