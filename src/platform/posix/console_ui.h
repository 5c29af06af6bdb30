// Boxes as lines on the terminal (those with the information icon on standard output, all
// others on standard error), the log pane on standard output, the folder question asked on
// an interactive terminal.
#pragma once
#include "system/system.h"

namespace lfx {

// Control bytes (below 0x20 but tab, and 0x7F) as \xNN; in a box's text "\r" breaks the line.
std::string TerminalText(const std::string& text, bool cr_breaks_lines);

class ConsoleUi : public Ui {
 public:
  void ShowBox(Owner owner, const std::string& caption, const std::string& text, Icon icon) override;
  void LogLine(const std::string& text) override;
  // As the POSIX file system names it: "/" between folders.
  std::string ShownPath(const std::string& path) override;
  // Asked on an interactive terminal only; without one the answer is No.
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void LogLines(const std::string& lines) override;
  void LogWarning(const std::string& text) override;
  bool SelectGameFolder(const std::string& title, std::string& folder) override;
  void NotAGameFolder(const std::string& folder) override;
  void CloseMainWindow() override {}
  void TerminateWithoutWindow() override {}
};

}  // namespace lfx
