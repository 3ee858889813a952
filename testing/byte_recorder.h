// For unit tests: records, in order, every position a converter reads and
// every byte it writes in the run's copy of the data file.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/data_file.h"

namespace orv::testkit {

struct ByteLog {
  std::vector<std::int64_t> reads;                   // 1-based positions
  std::vector<std::pair<std::int64_t, int>> writes;  // position, value
};

class ByteRecorder : public ByteWatch {
 public:
  explicit ByteRecorder(ByteLog& log) : log_(log) {}
  void Read(std::int64_t position) override { log_.reads.push_back(position); }
  void Wrote(std::int64_t position, int value) override { log_.writes.emplace_back(position, value); }

 private:
  ByteLog& log_;
};

}  // namespace orv::testkit
