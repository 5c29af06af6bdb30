// The Windows program is never asked to stop part way (closing its window waits for the run);
// the step is kept for the box shown when the memory runs out.
#pragma once
#include <string>

#include "system/run_control.h"

namespace lfx {

class Win32RunControl : public RunControl {
 public:
  // The program's one object, which the allocator reaches when it fails.
  Win32RunControl();
  void Doing(const std::string& step) override;

  char step[128] = "start";
};

// Shows "Not enough memory to ..." in an error box and ends the program.
[[noreturn]] void EndForLackOfMemory();

}  // namespace lfx
