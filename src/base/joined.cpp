/*
 * Builds the pieces of messages: texts joined after reserving their whole length, and integers
 * with commas between groups of three digits.
 */
#include "base/joined.h"

namespace lfx {

std::string Joined(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (std::string_view part : parts) text.append(part.data(), part.size());
  return text;
}

std::string WithThousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Works from the right so that positions still to come do not shift: "1234567" gets commas at 4,
  // then at 1.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return value < 0 ? "-" + digits : digits;
}


}  // namespace lfx
