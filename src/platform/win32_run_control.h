// The Windows program is never asked to stop part way (closing its window waits for the run);
// the step is kept for the box shown when the memory runs out.
#pragma once
#include <string>

#include "system/run_control.h"

namespace lfx {

class Win32RunControl : public RunControl {
 public:
  void Doing(const std::string& step) override;
};

// The temporary file being written, removed when the memory runs out; empty when none.
void RememberTemporary(const std::string& path);
// Shows "Not enough memory to ..." in an error box and ends the program.
[[noreturn]] void EndForLackOfMemory();

}  // namespace lfx
