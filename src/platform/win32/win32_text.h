// Texts and paths are UTF-8 inside the program; Windows takes and gives them in UTF-16, so
// that a folder named in any language is reached whatever the system's code page.
#pragma once
#include <memory>
#include <string>

namespace lfx {
namespace win32 {

// A UTF-16 text with its terminating zero. Not std::wstring: the library's wide string
// would double the runtime this program links.
class WideText {
 public:
  // `size` units and `spare` more, all zero.
  WideText(int size, int spare) : size_(size), data_(new wchar_t[static_cast<size_t>(size + spare) + 1]()) {}
  const wchar_t* c_str() const { return data_.get(); }
  wchar_t* data() { return data_.get(); }
  int size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  int size_;
  std::unique_ptr<wchar_t[]> data_;
};

// UTF-16 for Windows, with room for `spare` more units behind it. Bytes that are not UTF-8
// (a list written in the system's code page) are read in that code page instead.
WideText Wide(const std::string& text, int spare = 0);
// UTF-8 of `length` UTF-16 units, or up to the terminating zero when `length` is below 0.
std::string Narrow(const wchar_t* text, int length = -1);

}  // namespace win32
}  // namespace lfx
