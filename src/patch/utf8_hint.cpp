/*
 * Judges from byte patterns alone whether a list was saved as UTF-8, and words the warning that
 * tells the user how to convert it.
 */
#include "patch/utf8_hint.h"

namespace lfx {

bool LooksUtf8Encoded(std::string_view text) {
  bool letter = false;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // A stray continuation byte, C0, C1 and F5 to FF give 0, which rejects the text.
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      // E9 followed by a space fails here: 20 & C0 is 0, not 80.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    letter = true;
    i += length;
  }
  // Empty or pure ASCII text gives false.
  return letter;
}

std::string Utf8ListWarning(const std::string& list_path, bool is_vc) {
  return std::string("the text looks UTF-8 encoded, but lists carry the games' glyph codes: convert the list "
                     "with lingofix --from-utf8 ") +
         (is_vc ? "--vc " : "--g3 ") + list_path + " OUT.skr";
}

}  // namespace lfx
