/*
 * Implements the byte store interface directly on the caller's vector, so each write shows there
 * at once and outlasts the store. With no medium behind it, reserving, syncing, name checking and
 * closing simply succeed.
 */
#include "runtime/memory_store.h"

#include <algorithm>
#include <cstring>

namespace orv {
namespace {

class MemoryStore : public ByteStore {
 public:
  explicit MemoryStore(MemoryFile& file) : file_(file) {}

  StoreError WriteRefusal() const override {
    return file_.read_only ? StoreError::kNotWritable : StoreError::kNone;
  }

  StoreResult<std::int64_t> Length() override { return {Size(), StoreError::kNone}; }

  StoreResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) override {
    // Reading at or past the end yields zero bytes without an error; this also keeps the
    // subtraction below positive before its unsigned cast.
    if (offset >= Size()) return {0, StoreError::kNone};
    const std::size_t n = std::min(count, static_cast<std::size_t>(Size() - offset));
    std::memcpy(bytes, file_.bytes.data() + offset, n);
    return {n, StoreError::kNone};
  }

  StoreResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes, std::size_t count) override {
    if (StoreError refusal = WriteRefusal(); refusal != StoreError::kNone) return {0, refusal};
    const std::size_t end = static_cast<std::size_t>(offset) + count;
    // A write past the end fills the gap with zeros: with 10 bytes held, 3 bytes at offset 12 give
    // end 15, and bytes 10 and 11 become 0.
    if (end > file_.bytes.size()) file_.bytes.resize(end, 0);
    if (count > 0) std::memcpy(file_.bytes.data() + offset, bytes, count);
    return {count, StoreError::kNone};
  }

  StoreError Reserve(std::int64_t /*length*/) override { return StoreError::kNone; }

  StoreError Truncate(std::int64_t length) override {
    file_.bytes.resize(static_cast<std::size_t>(length), 0);
    return StoreError::kNone;
  }

  StoreError Sync() override { return StoreError::kNone; }
  StoreError CheckName() override { return StoreError::kNone; }
  StoreError Close() override { return StoreError::kNone; }

 private:
  std::int64_t Size() const { return static_cast<std::int64_t>(file_.bytes.size()); }
  MemoryFile& file_;
};

}  // namespace

std::unique_ptr<ByteStore> OpenMemoryStore(MemoryFile& file) {
  return std::make_unique<MemoryStore>(file);
}

}  // namespace orv
