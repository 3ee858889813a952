// For unit tests: an in-memory data file that records, in order, every
// position read and every byte written by the converter.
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

// Wraps an in-memory store and forwards the storage calls unchanged, so data, lengths and errors
// are those of the inner store. The log is filled only through NoteRead and NoteWrite; ReadAt and
// WriteAt add nothing to it themselves.
class RecordingStore : public ByteStore {
 public:
  RecordingStore(MemoryFile& file, ByteLog& log) : inner_(OpenMemoryStore(file)), log_(log) {}

  // Answers for this wrapper instead of asking inner_, as the two Note calls below end here and
  // are not passed on.
  bool WatchesBytes() const override { return true; }
  // Offsets count from 0 and logged positions from 1, so a read at offset 0 is recorded as 1.
  void NoteRead(std::int64_t offset) override { log_.reads.push_back(offset + 1); }
  void NoteWrite(std::int64_t offset, std::uint8_t value) override {
    log_.writes.emplace_back(offset + 1, value);
  }

  StoreError WriteRefusal() const override { return inner_->WriteRefusal(); }
  StoreResult<std::int64_t> Length() override { return inner_->Length(); }
  StoreResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) override {
    return inner_->ReadAt(offset, bytes, count);
  }
  StoreResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes, std::size_t count) override {
    return inner_->WriteAt(offset, bytes, count);
  }
  StoreError Reserve(std::int64_t length) override { return inner_->Reserve(length); }
  StoreError Truncate(std::int64_t length) override { return inner_->Truncate(length); }
  StoreError Sync() override { return inner_->Sync(); }
  StoreError CheckName() override { return inner_->CheckName(); }
  StoreError Close() override { return inner_->Close(); }

 private:
  std::unique_ptr<ByteStore> inner_;
  // Held by reference: the log must outlive the store, and can still be examined after the store
  // is gone.
  ByteLog& log_;
};

}  // namespace orv::testkit
