// For tests of a failing medium on a real file: a store that wraps another
// (the disk file of either platform side, or memory) and refuses chosen calls
// of it: the Nth read, write, reserve, truncate, sync or close fails with a
// chosen error, a write after taking only part of its bytes. Test builds only:
// the programs never refuse anything of their own accord.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/data_file.h"

namespace orv::testkit {

enum class StoreCall { kRead, kWrite, kReserve, kTruncate, kSync, kClose };

struct Refusal {
  StoreCall call;
  int nth;  // 1-based, among the calls of that kind
  StoreError error = StoreError::kDeviceIo;
  std::size_t taken = 0;  // a write: the bytes it takes before it fails
};

class RefusingStore : public ByteStore {
 public:
  RefusingStore(std::unique_ptr<ByteStore> inner, std::vector<Refusal> refusals)
      : inner_(std::move(inner)), refusals_(std::move(refusals)) {}

  StoreError WriteRefusal() const override { return inner_->WriteRefusal(); }
  StoreResult<std::int64_t> Length() override { return inner_->Length(); }
  StoreResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) override {
    if (const Refusal* r = Next(StoreCall::kRead)) return {0, r->error};
    return inner_->ReadAt(offset, bytes, count);
  }
  StoreResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes, std::size_t count) override {
    if (const Refusal* r = Next(StoreCall::kWrite)) {
      const std::size_t taken = std::min(count, r->taken);
      if (taken == 0) return {0, r->error};
      StoreResult<std::size_t> wrote = inner_->WriteAt(offset, bytes, taken);
      return {wrote.value, wrote.error != StoreError::kNone ? wrote.error : r->error};
    }
    return inner_->WriteAt(offset, bytes, count);
  }
  StoreError Reserve(std::int64_t length) override {
    if (const Refusal* r = Next(StoreCall::kReserve)) return r->error;
    return inner_->Reserve(length);
  }
  StoreError Truncate(std::int64_t length) override {
    if (const Refusal* r = Next(StoreCall::kTruncate)) return r->error;
    return inner_->Truncate(length);
  }
  StoreError Sync() override {
    if (const Refusal* r = Next(StoreCall::kSync)) return r->error;
    return inner_->Sync();
  }
  StoreError CheckName() override { return inner_->CheckName(); }
  void TouchModified() override { inner_->TouchModified(); }
  StoreError Close() override {
    // The file is let go even when the close is refused, as a failing close
    // of the system lets it go.
    const StoreError closed = inner_->Close();
    if (const Refusal* r = Next(StoreCall::kClose)) return r->error;
    return closed;
  }

 private:
  // The refusal of this call, counting it; null when it goes through.
  const Refusal* Next(StoreCall call) {
    const int nth = ++counts_[static_cast<std::size_t>(call)];
    for (const Refusal& r : refusals_) {
      if (r.call == call && r.nth == nth) return &r;
    }
    return nullptr;
  }

  std::unique_ptr<ByteStore> inner_;
  std::vector<Refusal> refusals_;
  std::array<int, 6> counts_{};
};

}  // namespace orv::testkit
