// Bytes that texts and lines point into, alive as long as anyone holds them: a string of the
// program's own, or a file the platform has mapped. Holders see only the bytes.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace lfx {

using SharedBytes = std::shared_ptr<const std::string_view>;

inline SharedBytes ShareBytes(std::string bytes) {
  struct Held {
    std::string bytes;
    std::string_view view;
  };
  auto held = std::make_shared<Held>();
  held->bytes = std::move(bytes);
  held->view = held->bytes;
  return SharedBytes(held, &held->view);
}

}  // namespace lfx
