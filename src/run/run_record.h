// The record beside each backup of the run that kept it: that run changed the file, and the
// backup holds the file as it was before it. A restore undoes the files of the latest run.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lfx {

struct RunRecord {
  int64_t time = 0;  // when the run began to keep backups (Clock)
  // The backup it describes: a record whose backup has other bytes is of an earlier backup
  // (a run that ended between the two renames) and says nothing.
  int64_t size = -1;
  uint64_t hash = 0;  // ContentHash
};

// "NAME.gxt.run" beside the backup "NAME.gxt".
std::string RunRecordPath(const std::string& backup);
std::string RunRecordText(const RunRecord& record);
// False for anything but a record as RunRecordText writes it.
bool ParseRunRecord(std::string_view text, RunRecord& record);

}  // namespace lfx
