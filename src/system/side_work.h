// Work that may run beside the thread that starts it. The console program runs it on threads
// of its own; the Windows program and the scripted machine run it where it is started, so
// everything they do stays in one thread and in one order.
#pragma once
#include <cstdint>
#include <vector>

namespace lfx {

class SideTask {
 public:
  virtual ~SideTask() = default;
  // Touches nothing the starting thread uses until Wait comes back for it: no windows, no
  // log, and only what the two share read-only.
  virtual void Run() = 0;
};

class SideWork {
 public:
  virtual ~SideWork() = default;
  // Runs `task`, here and now unless the machine runs it alongside.
  virtual void Start(SideTask& task) { task.Run(); }
  // Comes back once `task`, started before, has ended.
  virtual void Wait(SideTask& task) { (void)task; }
  // Whether Start comes back before its task ends: work that only pays when it runs
  // alongside is not started otherwise.
  virtual bool Alongside() const { return false; }
  // A list shorter than this is sorted before a task alongside would pay for itself.
  virtual int LinesWorthATask() const { return 1 << 16; }
  // And a file smaller than this is written so.
  virtual int64_t BytesWorthATask() const { return int64_t{4} << 20; }
  // How many tasks of one step may run alongside the starting thread at once, each on a
  // processor of its own; none where nothing runs alongside.
  virtual int Helpers() const { return 0; }
};

// The helpers a step may share its work with on `side`: none without side work, or where
// nothing runs alongside. A program built to run in one thread has none ever, and its steps'
// ways for helpers drop out of it.
inline int HelpersOf(const SideWork* side) {
#if defined(LFX_ONE_THREAD)
  (void)side;
  return 0;
#else
  const int helpers = side != nullptr && side->Alongside() ? side->Helpers() : 0;
  return helpers > 0 ? helpers : 0;
#endif
}

// Runs every task, the first where it is called and the others alongside where the side work
// runs them so (without side work, all here, in order), and comes back once all have ended.
template <typename Task>
void RunTogether(SideWork* side, std::vector<Task>& tasks) {
  for (size_t i = 1; i < tasks.size(); ++i) side != nullptr ? side->Start(tasks[i]) : tasks[i].Run();
  if (!tasks.empty()) tasks[0].Run();
  for (size_t i = 1; i < tasks.size() && side != nullptr; ++i) side->Wait(tasks[i]);
}

}  // namespace lfx
