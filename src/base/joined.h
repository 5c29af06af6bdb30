// One text from pieces: a message built with one call, where a chain of "+" would build
// every step of it in the program's code.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lfx {

std::string Joined(std::initializer_list<std::string_view> parts);

// 262143 as "262,143".
std::string WithThousands(int64_t value);

}  // namespace lfx
