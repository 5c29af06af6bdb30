/*
 * Loads a chosen patch list, checks its first two lines and fills the view that the window shows.
 * SelectFile puts the text into context.state.Patches, takes the type from the second line and the
 * version from the first, and builds the label through ConvertInteger and VersionLabel. A file
 * that cannot be read, has fewer than two lines or lacks a version number is refused, which
 * empties the list again. An unknown type or unsupported version is milder: the list stays loaded
 * and the label is shown, but the buttons are disabled.
 */
#include "ui/file_selection.h"

namespace lfx {
namespace {

// A letter is decoded first and then held against the base: 'a' gives 10, which passes for base 16
// and becomes -1 for base 10.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

bool ConvertInteger(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int base = 10;
  bool negative = false;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // A prefix or sign with no digit after it is refused here, and so is empty or blank text.
  if (i >= text.size()) return false;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checked after each digit, so the next multiplication starts from at most 32 bits and cannot
    // overflow the 64.
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  if (base == 16) {
    // Eight hexadecimal digits are the 32 bits themselves.
    value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    return true;
  }
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
  if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull) return false;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return true;
}

bool IsSupportedVersion(int32_t version) {
  return version == 920 || version == 930 || version == 940 || version == 950;
}

std::string VersionLabel(int32_t version, char decimal_separator) {
  if (IsSupportedVersion(version)) return "\rVersion: 0." + std::to_string(version / 10);
  // version / 1000 with exactly three decimals; an integer in thousandths needs no rounding.
  int64_t whole = version;
  bool negative = whole < 0;
  if (negative) whole = -whole;
  std::string fraction = std::to_string(whole % 1000);
  // Leading zeros keep the thousandths in place: 1005 leaves 5, padded to "005", for 1.005.
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::string("\rVersion: ") + (negative ? "-" : "") + std::to_string(whole / 1000) + decimal_separator +
         fraction + " (unsupported)";
}

std::string QuotedLine(const std::string& line) {
  static const char kHex[] = "0123456789ABCDEF";
  const size_t shown = line.size() < kQuotedCharacters ? line.size() : kQuotedCharacters;
  std::string out = "'";
  for (size_t i = 0; i < shown; ++i) {
    // Unsigned, because a negative char would index before the start of kHex.
    const unsigned char u = static_cast<unsigned char>(line[i]);
    if (u < 0x20 || u > 0x7E) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += line[i];
    }
  }
  return out + "'";
}

void SelectFile(Context& context, const std::string& full_path, char decimal_separator, FileSelectionView& view) {
  AppState& state = context.state;
  view.path = full_path;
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
  // Index 1 is the second line; the count check above guarantees that it exists.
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
    const bool cut = version_line.size() > kQuotedCharacters;
    return refuse("\"" + full_path + "\" is not a patch list: its first line" + (cut ? ", which begins " : " ") +
                  QuotedLine(version_line) + (cut ? "," : "") + " is not a version number.");
  }
  std::string label = info + VersionLabel(version, decimal_separator);
  if (!IsSupportedVersion(version)) {
    // None of the type texts holds a comma, so one found here can only be the decimal separator:
    // "0,960" is shown as "0.960".
    size_t comma = label.find(',');
    if (comma != std::string::npos) label[comma] = '.';
    usable = false;
  }
  view.info = label;
  view.buttons_enabled = usable;
}

}  // namespace lfx
