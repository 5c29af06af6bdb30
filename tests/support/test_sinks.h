// Byte sinks for tests: one that gathers what is put in order, and one that takes its bytes
// by place, as a large file on the console's machine does, counting its pieces.
#pragma once
#include <cstdint>
#include <string>

#include "system/system.h"

namespace lfx {

class Gathered : public ByteSink {
 public:
  void Put(const char* data, size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

class Placed : public ByteSink {
 public:
  void Expect(int64_t size) override { expected = size; }
  bool TakesBytesAt() const override { return true; }
  void Put(const char* data, size_t size) override {
    bytes.append(data, size);
    ++put;
  }
  void PutAt(int64_t offset, const char* data, size_t size) override {
    if (bytes.size() < static_cast<size_t>(offset) + size) bytes.resize(static_cast<size_t>(offset) + size, '?');
    bytes.replace(static_cast<size_t>(offset), size, data, size);
    ++pieces;
  }
  std::string bytes;
  int64_t expected = -1;
  int put = 0, pieces = 0;
};

}  // namespace lfx
