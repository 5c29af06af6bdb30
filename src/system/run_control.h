// What a run learns from the machine beyond files and windows: whether the user wants it to
// end, and where to say it ran out of memory.
#pragma once
#include <string>

namespace lfx {

class RunControl {
 public:
  virtual ~RunControl() = default;
  // True once the user has asked the program to end (on a terminal: Ctrl-C, kill, the
  // terminal closing). A run asks where ending leaves every file whole: between files and
  // tables, and before a new file replaces the old one.
  virtual bool StopRequested() { return false; }
  // The step the program takes from now on, as the words that follow "Not enough memory to "
  // when the memory runs out during it.
  virtual void Doing(const std::string& step) { (void)step; }
};

// The message when the memory runs out: these around the step. The machine writes it from
// where nothing may be allocated any more, so it comes in parts.
constexpr char kNoMemoryBefore[] = "Not enough memory to ";
constexpr char kNoMemoryAfter[] = ". The run stopped; every game file is as it was or as patched.";

}  // namespace lfx
