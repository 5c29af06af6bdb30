// A regular file's bytes mapped read-only: the page cache's own pages, neither zeroed nor
// copied, for files large enough to be worth a mapping.
#pragma once
#include <cstddef>

#include "base/shared_bytes.h"

namespace lfx {

// Below this a copy costs less than setting up a mapping.
constexpr size_t kSmallestMapped = size_t{1} << 20;

// The `size` bytes of the open file `fd`, unmapped when the last holder lets go; the
// descriptor may be closed after. Null when the file cannot be mapped, or when it no longer
// has that size (someone else is writing it), which sets `changed`.
SharedBytes MapReadOnly(int fd, size_t size, bool& changed);

}  // namespace lfx
