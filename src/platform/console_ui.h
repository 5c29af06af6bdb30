// Boxes as lines on the terminal, the log pane on standard output, the folder question
// asked on an interactive terminal.
#pragma once
#include "platform/platform.h"

namespace lfx {

class ConsoleUi : public Ui {
 public:
  void ShowBox(Owner owner, const std::string& caption, const std::string& text, Icon icon) override;
  void LogLine(const std::string& text) override;
  bool SelectGameFolder(const std::string& title, std::string& folder) override;
  void CloseMainWindow() override {}
  void TerminateWithoutWindow() override {}
};

}  // namespace lfx
