// A fresh program state over the scripted platform, one per test.
#pragma once
#include <string>

#include "run/app_state.h"
#include "fakes/scripted_platform.h"

namespace lfx {

struct TestApp {
  MemoryFileSystem fs{"C:\\work"};
  ScriptedUi ui;
  ScriptedRunControl control;
  Services services{fs, ui, "https://lingofix.example", control};
  AppState state;
  Context context{state, services};

  std::string File(const std::string& path) const {
    std::string data;
    return fs.GetFile(path, data) ? data : std::string("<missing>");
  }
};

}  // namespace lfx
