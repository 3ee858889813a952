#include "runtime/memory_store.h"

#include <algorithm>
#include <cstring>

namespace orv {
namespace {

class MemoryStore : public ByteStore {
 public:
  explicit MemoryStore(MemoryFile& file) : file_(file) {}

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
    if (offset + static_cast<std::int64_t>(count) > file_.size_limit) {
      taken = offset >= file_.size_limit ? 0 : static_cast<std::size_t>(file_.size_limit - offset);
    }
    const std::size_t end = static_cast<std::size_t>(offset) + taken;
    if (taken > 0 && end > file_.bytes.size()) file_.bytes.resize(end, 0);
    if (taken > 0) std::memcpy(file_.bytes.data() + offset, bytes, taken);
    return {taken, taken == count ? StoreError::kNone : StoreError::kMediumFull};
  }

  StoreError Reserve(std::int64_t length) override {
    file_.calls.push_back("reserve " + std::to_string(length));
    return length > file_.size_limit ? StoreError::kMediumFull : StoreError::kNone;
  }

  StoreError Truncate(std::int64_t length) override {
    file_.calls.push_back("truncate " + std::to_string(length));
    file_.bytes.resize(static_cast<std::size_t>(length), 0);
    return StoreError::kNone;
  }

  StoreError Sync() override {
    file_.calls.push_back("sync");
    return file_.failing_sync ? StoreError::kDeviceIo : StoreError::kNone;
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
  MemoryFile& file_;
};

}  // namespace

std::unique_ptr<ByteStore> OpenMemoryStore(MemoryFile& file) {
  return std::make_unique<MemoryStore>(file);
}

}  // namespace orv
