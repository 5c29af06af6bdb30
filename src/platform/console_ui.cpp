#include "platform/console_ui.h"

#include <unistd.h>

#include <cstdio>

namespace lfx {

void ConsoleUi::ShowBox(Owner, const std::string& caption, const std::string& text, Icon icon) {
  FILE* out = icon == Icon::kError || icon == Icon::kWarning ? stderr : stdout;
  std::string lines = "[" + caption + "] ";
  for (char c : text) lines += c == '\r' ? '\n' : c;
  lines += '\n';
  std::fflush(stdout);
  std::fwrite(lines.data(), 1, lines.size(), out);
  std::fflush(out);
}

void ConsoleUi::LogLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool ConsoleUi::SelectGameFolder(const std::string& title, std::string& folder) {
  folder.clear();
  // Without a terminal there is nobody to answer: the same as pressing Cancel.
  if (!::isatty(STDIN_FILENO)) return false;
  std::fprintf(stdout, "%s (empty to cancel): ", title.c_str());
  std::fflush(stdout);
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') folder += static_cast<char>(c);
  if (!folder.empty() && folder.back() == '\r') folder.pop_back();
  return !folder.empty();
}

}  // namespace lfx
