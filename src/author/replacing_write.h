// A file the author's modes write: made beside its place under a name of its own and put
// there in one step once it is whole, so that a failure leaves what stood there before.
#pragma once
#include <initializer_list>
#include <string>

#include "system/system.h"

namespace lfx {

class BytesMaker {
 public:
  virtual ~BytesMaker() = default;
  // Puts the file's bytes; false with `error` when they cannot be made (nothing is kept).
  virtual bool Make(ByteSink& sink, std::string& error) = 0;
};

// False with `error` when the file could not be written or the maker failed, and before
// anything is made when `path` is something other than a plain file (a device, a pipe, a
// folder), whose place a file must not take.
bool WriteReplacing(FileSystem& fs, const std::string& path, BytesMaker& maker, std::string& error);
bool WriteReplacing(FileSystem& fs, const std::string& path, const std::string& bytes, std::string& error);

// Whether `output` names the file of one of the inputs, which it must not replace.
bool IsOneOf(FileSystem& fs, const std::string& output, std::initializer_list<const std::string*> inputs);

}  // namespace lfx
