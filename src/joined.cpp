/*
 * Joins the pieces in two passes: one measures, one copies.
 */
#include "joined.h"

namespace lfx {

std::string Joined(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string text;
  // With the full size reserved, no append below reallocates.
  text.reserve(size);
  for (std::string_view part : parts) text.append(part.data(), part.size());
  return text;
}

}  // namespace lfx
