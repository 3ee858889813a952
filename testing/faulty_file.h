// For tests of a failing medium: a data file in memory whose store can be
// made to refuse writes, fail part-way, run out of room, fail its sync or lose
// its name, and that notes every call made to it, in order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/data_file.h"
#include "runtime/memory_run.h"

namespace orv::testkit {

struct FaultyFile {
  std::vector<std::uint8_t> bytes;
  bool read_only = false;        // writes refused as by a read-only file
  bool locked_by_other = false;  // writes refused as by another program's lock
  // Writes that would make the file longer than this take what fits and fail
  // as a full medium; so does a reservation past it.
  std::int64_t size_limit = std::numeric_limits<std::int64_t>::max();
  // These write calls (1-based) fail as a broken device, taking nothing.
  std::set<int> failing_writes = {};
  // These write calls take their first `taken` bytes, then fail with `error`.
  struct WriteFault {
    std::size_t taken = 0;
    StoreError error = StoreError::kDeviceIo;
  };
  std::map<int, WriteFault> write_faults = {};
  StoreError truncate_error = StoreError::kNone;
  bool failing_sync = false;  // the first sync fails (the one after the put-back passes)
  bool name_lost = false;
  // What the store was asked to do, in order ("write OFFSET LENGTH",
  // "reserve LENGTH", "truncate LENGTH", "sync", "name", "touch", "close").
  std::vector<std::string> calls = {};
  int write_calls = 0;
  int sync_calls = 0;
};

class FaultyStore : public ByteStore {
 public:
  explicit FaultyStore(FaultyFile& file) : file_(file) {}

  StoreError WriteRefusal() const override {
    if (file_.read_only) return StoreError::kNotWritable;
    if (file_.locked_by_other) return StoreError::kLockedByOther;
    return StoreError::kNone;
  }

  StoreResult<std::int64_t> Length() override { return {Size(), StoreError::kNone}; }

  StoreResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) override {
    if (offset >= Size()) return {0, StoreError::kNone};
    const std::size_t n = std::min(count, static_cast<std::size_t>(Size() - offset));
    std::memcpy(bytes, file_.bytes.data() + offset, n);
    return {n, StoreError::kNone};
  }

  StoreResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes, std::size_t count) override {
    file_.calls.push_back("write " + std::to_string(offset) + " " + std::to_string(count));
    ++file_.write_calls;
    if (StoreError refusal = WriteRefusal(); refusal != StoreError::kNone) return {0, refusal};
    if (file_.failing_writes.count(file_.write_calls) != 0) return {0, StoreError::kDeviceIo};
    std::size_t taken = count;
    StoreError error = StoreError::kNone;
    if (auto fault = file_.write_faults.find(file_.write_calls); fault != file_.write_faults.end()) {
      taken = std::min(count, fault->second.taken);
      error = fault->second.error;
    }
    if (offset + static_cast<std::int64_t>(taken) > file_.size_limit) {
      taken = offset >= file_.size_limit ? 0 : static_cast<std::size_t>(file_.size_limit - offset);
      error = StoreError::kMediumFull;
    }
    const std::size_t end = static_cast<std::size_t>(offset) + taken;
    if (taken > 0 && end > file_.bytes.size()) file_.bytes.resize(end, 0);
    if (taken > 0) std::memcpy(file_.bytes.data() + offset, bytes, taken);
    return {taken, error};
  }

  StoreError Reserve(std::int64_t length) override {
    file_.calls.push_back("reserve " + std::to_string(length));
    return length > file_.size_limit ? StoreError::kMediumFull : StoreError::kNone;
  }

  StoreError Truncate(std::int64_t length) override {
    file_.calls.push_back("truncate " + std::to_string(length));
    if (file_.truncate_error != StoreError::kNone) return file_.truncate_error;
    file_.bytes.resize(static_cast<std::size_t>(length), 0);
    return StoreError::kNone;
  }

  StoreError Sync() override {
    file_.calls.push_back("sync");
    return file_.failing_sync && ++file_.sync_calls == 1 ? StoreError::kDeviceIo : StoreError::kNone;
  }

  StoreError CheckName() override {
    file_.calls.push_back("name");
    return file_.name_lost ? StoreError::kNameLost : StoreError::kNone;
  }

  void TouchModified() override { file_.calls.push_back("touch"); }

  StoreError Close() override {
    file_.calls.push_back("close");
    return StoreError::kNone;
  }

 private:
  std::int64_t Size() const { return static_cast<std::int64_t>(file_.bytes.size()); }
  FaultyFile& file_;
};

inline ByteStoreOpener FaultyOpener(FaultyFile& file) {
  return [&file](const std::string&) { return std::make_unique<FaultyStore>(file); };
}

// A whole run over the file (kept by the caller, who reads its bytes and calls after).
inline MemoryRunResult RunOnFaultyFile(FaultyFile& file, std::vector<std::string> replies,
                                       const std::function<void(Run&)>& routine) {
  MemoryRunResult result = RunOnStore(FaultyOpener(file), std::move(replies), routine);
  result.bytes = file.bytes;
  return result;
}

}  // namespace orv::testkit
