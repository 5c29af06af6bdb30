/*
 * Builds strings with few reallocations: lengths are summed before copying, and digits are
 * appended without a temporary string.
 */
#include "joined.h"

namespace lfx {

std::string Joined(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (std::string_view part : parts) text.append(part.data(), part.size());
  return text;
}

void AppendNumber(std::string& out, uint64_t number) {
  // Twenty digits hold the largest uint64_t; filled from the end, 0 still yields one digit.
  char digits[20];
  int at = 20;
  do {
    digits[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  out.append(digits + at, static_cast<size_t>(20 - at));
}

}  // namespace lfx
