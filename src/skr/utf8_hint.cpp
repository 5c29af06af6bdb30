/*
 * Builds the command's text, with the list path put in as given.
 */
#include "skr/utf8_hint.h"

namespace lfx {

std::string FromUtf8Command(const std::string& list_path, bool is_vc) {
  return std::string("lingofix --from-utf8 ") + (is_vc ? "--vc " : "--g3 ") + list_path + " OUT.skr";
}

}  // namespace lfx
