// The Windows program is built without exceptions, but the library's throw helpers, its
// throwing operator new and its verbose terminate handler would still pull in the unwinder
// and the symbol demangler, about 100 KB. The core checks sizes and indices before it calls
// the library, so these are reached only when memory runs out; they end the program, with
// a box that says so where it is the allocator that failed.
#include <cstdlib>
#include <new>

#include "platform/win32/win32_run_control.h"

namespace std {
[[noreturn]] void __throw_length_error(const char*) { std::abort(); }
[[noreturn]] void __throw_logic_error(const char*) { std::abort(); }
[[noreturn]] void __throw_out_of_range(const char*) { std::abort(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
[[noreturn]] void __throw_bad_alloc() { lfx::EndForLackOfMemory(); }
[[noreturn]] void __throw_bad_array_new_length() { lfx::EndForLackOfMemory(); }
[[noreturn]] void __throw_invalid_argument(const char*) { std::abort(); }
[[noreturn]] void __throw_bad_function_call() { std::abort(); }
}  // namespace std

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

void* operator new(std::size_t size) {
  void* memory = std::malloc(size ? size : 1);
  if (!memory) lfx::EndForLackOfMemory();
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
// The library's own catches the bad_alloc its throwing form would raise.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

// The library's own copy of std::string is compiled with exceptions and drags the unwinder
// in; an instantiation here, without them, takes its place, and unused members drop out.
#include <string>
template class std::basic_string<char>;

// Only a shared pointer's get_deleter compares with this tag, and the program never asks for
// a deleter; the library's definition would bring the exception runtime along.
#include <memory>
bool std::_Sp_make_shared_tag::_S_eq(const std::type_info&) noexcept { return false; }
