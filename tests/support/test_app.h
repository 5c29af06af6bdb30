// A fresh program state over the scripted platform, one per test.
#pragma once
#include <string>

#include "run/app_state.h"
#include "run/preview.h"
#include "fakes/scripted_platform.h"

namespace lfx {

struct TestApp {
  TestApp() { services.dry_run = &kPreviewParts; }
  MemoryFileSystem fs{"C:\\work"};
  ScriptedUi ui;
  ScriptedRunControl control;
  ScriptedClock clock;
  Services services{fs, ui, "https://lingofix.example", control, nullptr, nullptr, &clock};
  AppState state;
  Context context{state, services};

  std::string File(const std::string& path) const {
    std::string data;
    return fs.GetFile(path, data) ? data : std::string("<missing>");
  }
};

}  // namespace lfx
