// Result of a step that can fail, carrying the message instead of throwing.
#pragma once
#include <string>
#include <utility>

namespace lfx {

class Status {
 public:
  static Status Ok() { return Status(Kind::kOk, std::string()); }
  // A failure whose message still has to reach the user (the default error box).
  static Status Error(std::string message) { return Status(Kind::kError, std::move(message)); }
  // A failure the user has already been told about; callers only stop.
  static Status Shown() { return Status(Kind::kShown, std::string()); }

  bool ok() const { return kind_ == Kind::kOk; }
  bool needs_report() const { return kind_ == Kind::kError; }
  const std::string& message() const { return message_; }

 private:
  enum class Kind { kOk, kError, kShown };
  Status(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
};

}  // namespace lfx
