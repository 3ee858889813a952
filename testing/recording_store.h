// For unit tests: an in-memory data file that records, in order, every
// position read and every byte written.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/data_file.h"
#include "runtime/memory_store.h"

namespace orv::testkit {

struct ByteLog {
  std::vector<std::int64_t> reads;                   // 1-based positions
  std::vector<std::pair<std::int64_t, int>> writes;  // position, value
};

class RecordingStore : public ByteStore {
 public:
  RecordingStore(MemoryFile& file, ByteLog& log) : inner_(OpenMemoryStore(file)), log_(log) {}
  int Read(std::int64_t offset) override {
    log_.reads.push_back(offset + 1);
    return inner_->Read(offset);
  }
  void Write(std::int64_t offset, std::uint8_t value) override {
    inner_->Write(offset, value);
    log_.writes.emplace_back(offset + 1, value);
  }
  std::int64_t Size() const override { return inner_->Size(); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<ByteStore> inner_;
  ByteLog& log_;
};

}  // namespace orv::testkit
