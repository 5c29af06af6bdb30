// The options dialog's values and its two enabling rules.
#pragma once
#include <string>

namespace lfx {

struct StandaloneOptions {
  bool quiet = false;
  bool ask = false;
  bool ask_enabled = true;
  bool path_enabled = true;
  std::string path = "..\\";
  std::string file_name = "gxtpatch.exe";

  // A check box runs its handler on every change of its state, also one made by a handler.
  void SetQuiet(bool ticked);
  void SetAsk(bool ticked);

 private:
  void chkQuietClick();
  void chkAskClick();
};

}  // namespace lfx
