/*
 * Hands each libFuzzer input to FuzzDiff, which aborts on broken invariants.
 */
#include "fuzz_targets.h"
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lfx::FuzzDiff(data, size);
  return 0;
}
