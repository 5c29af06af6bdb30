// An output file whose writes happen on a thread of their own once it is announced large
// (Expect): the caller goes on building the next bytes while the last ones go to the disk.
// Only the console program runs it; the Windows program and the scripted machine write where
// they are called.
#pragma once
#include <memory>

#include "system/system.h"

namespace lfx {

// Takes over `fd`, an empty file open for writing. Writes in the caller's thread when no
// thread can be started.
std::unique_ptr<OutputFile> OpenWriterThread(int fd);

}  // namespace lfx
