/*
 * Loads a chosen patch list into the shared state and works out what the window shows for it. The
 * file passes through a chain of checks: it must be readable, have at least two lines, and begin
 * with a number. A failure at any of them empties both list and label and shows an error box. A
 * list of unknown type or unsupported version is not refused: it stays loaded and labelled, but
 * its buttons are disabled.
 */
#include "app/file_selection.h"

#include "skr/version_line.h"

namespace lfx {
// A supported version loses its last digit, so 950 would show as 0.95. Others keep three decimals:
// 960 gives 0.960 and -50 gives -0.050. The 64-bit copy lets even the lowest 32-bit value be
// negated.
std::string VersionLabel(int32_t version, char decimal_separator) {
  if (IsSupportedVersion(version)) return "\rVersion: 0." + std::to_string(version / 10);
  // version / 1000 with exactly three decimals; an integer in thousandths needs no rounding.
  int64_t whole = version;
  bool negative = whole < 0;
  if (negative) whole = -whole;
  std::string fraction = std::to_string(whole % 1000);
  // A remainder below 1000 has one to three digits, so the count of zeros cannot go below none: 5
  // becomes 005.
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::string("\rVersion: ") + (negative ? "-" : "") + std::to_string(whole / 1000) + decimal_separator +
         fraction + " (unsupported)";
}


void SelectFile(Context& context, const std::string& full_path, char decimal_separator, FileSelectionView& view) {
  AppState& state = context.state;
  view.path = full_path;
  // The former list goes before the new file is read.
  state.Patches = PatchList();
  // A refused file leaves no list behind: the window says so, and no button can act on a
  // half-loaded one.
  auto refuse = [&](const std::string& text) {
    state.Patches = PatchList();
    view.info.clear();
    view.buttons_enabled = false;
    ShowErrorBox(context.ui(), text);
  };
  std::string text;
  std::string error;
  if (!context.fs().ReadWholeUpTo(full_path, kMaxListBytes, text, error)) {
    return refuse("Cannot open file \"" + full_path + "\". " + error);
  }
  state.Patches.SetText(std::move(text));
  if (state.Patches.Count() < 2) {
    return refuse("\"" + full_path + "\" is not a patch list: " +
                  (state.Patches.Count() == 0 ? std::string("the file is empty") : "it holds one line only") +
                  ", and a list begins with a version line and a type line.");
  }

  std::string type;
  Status status = state.Patches.Get(1, type);
  if (!status.ok()) return refuse(status.message());
  std::string info;
  bool usable = true;
  if (type == "VC") {
    info = "Type: gta vice city";
  } else if (type == "G3") {
    info = "Type: gta 3";
  } else {
    info = "Type: unknown";
    usable = false;
  }

  std::string version_line;
  state.Patches.Get(0, version_line);
  int32_t version = 0;
  if (!ConvertInteger(version_line, version)) {
    // A line longer than the quoting limit is introduced by "which begins", as the quotation shows
    // only its start.
    const bool cut = version_line.size() > kQuotedCharacters;
    return refuse("\"" + full_path + "\" is not a patch list: its first line" + (cut ? ", which begins " : " ") +
                  QuotedLine(version_line) + (cut ? "," : "") + " is not a version number.");
  }
  std::string label = info + VersionLabel(version, decimal_separator);
  if (!IsSupportedVersion(version)) {
    // The only comma the label can hold here is the decimal separator, so 0,960 is shown as 0.960.
    size_t comma = label.find(',');
    if (comma != std::string::npos) label[comma] = '.';
    usable = false;
  }
  view.info = label;
  view.buttons_enabled = usable;
}

}  // namespace lfx
