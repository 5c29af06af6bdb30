// The list of an imported PO file's entries, sorted as a run sorts them, as a file's bytes:
// written a piece at a time, by a few writers at their places where the file takes bytes so.
#pragma once
#include "author/po_import.h"
#include "author/replacing_write.h"
#include "system/side_work.h"

namespace lfx {

class ImportedList : public BytesMaker {
 public:
  ImportedList(const PoImport& import, bool is_vc, SideWork* side) : import_(import), is_vc_(is_vc), side_(side) {}
  bool Make(ByteSink& sink, std::string& error) override;

 private:
  const PoImport& import_;
  bool is_vc_;
  SideWork* side_;
};

}  // namespace lfx
