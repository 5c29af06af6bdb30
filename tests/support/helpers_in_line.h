// Side work that says it has helpers and runs each task where it is started: the steps that
// share their work take their ways for helpers, in one thread and in the order of the starts.
#pragma once
#include "system/side_work.h"

namespace lfx {

class HelpersInLine : public SideWork {
 public:
  explicit HelpersInLine(int helpers) : helpers_(helpers) {}
  bool Alongside() const override { return true; }
  int Helpers() const override { return helpers_; }
  // Every size is worth a task, so that small inputs take the ways for helpers too.
  int LinesWorthATask() const override { return 0; }
  int64_t BytesWorthATask() const override { return 0; }

 private:
  int helpers_;
};

}  // namespace lfx
