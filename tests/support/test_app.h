// A fresh program state over the scripted platform, one per test.
#pragma once
#include <string>

#include "run/app_state.h"
#include "run/list_warnings.h"
#include "run/preview.h"
#include "fakes/scripted_platform.h"

namespace lfx {

struct TestApp {
  TestApp() { services.dry_run = &kPreviewParts; }
  MemoryFileSystem fs{"C:\\work"};
  ScriptedUi ui;
  ScriptedRunControl control;
  ScriptedClock clock;
  Services services = ConsoleServices();
  AppState state;
  Context context{state, services};

  // As the console program has them: every warning of a list (a test of the Windows
  // program's sets list_warnings to null).
  Services ConsoleServices() {
    Services console{fs, ui, "https://lingofix.example", control, nullptr, nullptr, &clock};
    console.list_warnings = &ListWarnings;
    return console;
  }

  std::string File(const std::string& path) const {
    std::string data;
    return fs.GetFile(path, data) ? data : std::string("<missing>");
  }
};

}  // namespace lfx
