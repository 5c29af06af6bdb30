// Build check for the Windows toolchain: links the core's load, patch and save path under the
// Windows size flags, so a core that outgrows the plain executable fails the build early.
#include "gxt/gxt_file.h"
#include "platform/scripted_platform.h"

int main(int argc, char** argv) {
  lfx::MemoryFileSystem fs;
  lfx::ScriptedUi ui;
  lfx::Services services{fs, ui, LFX_HOMEPAGE};
  lfx::AppState state;
  lfx::Context context{state, services};
  fs.PutFile("text\\probe.gxt", argc > 1 ? argv[1] : "");
  if (!lfx::LoadGXT(context, "probe")) return 1;
  int t = state.Store.FindTable("MAIN");
  if (t >= 0) state.Store.AppendEntry(t, "KEY", lfx::TextFromBytes("text"));
  return lfx::SaveGXT(context, "probe") ? 0 : 1;
}
