#include "runtime/memory_store.h"

#include "runtime/failure.h"

namespace orv {
namespace {

class MemoryStore : public ByteStore {
 public:
  explicit MemoryStore(MemoryFile& file) : file_(file) {}

  int Read(std::int64_t offset) override {
    if (offset < 0 || offset >= static_cast<std::int64_t>(file_.bytes.size())) return 0;
    return file_.bytes[static_cast<std::size_t>(offset)];
  }

  void Write(std::int64_t offset, std::uint8_t value) override {
    if (file_.read_only) Fail(kPathFileAccessError, place::kDataFileWrite);
    if (file_.locked_by_other) Fail(kPermissionDenied, place::kDataFileWrite);
    if (offset >= file_.size_limit) Fail(kDiskFull, place::kDataFileWrite);
    if (offset >= static_cast<std::int64_t>(file_.bytes.size())) {
      file_.bytes.resize(static_cast<std::size_t>(offset) + 1, 0);
    }
    file_.bytes[static_cast<std::size_t>(offset)] = value;
    ++file_.writes;
  }

  std::int64_t Size() const override { return static_cast<std::int64_t>(file_.bytes.size()); }

  void Close() override {}

 private:
  MemoryFile& file_;
};

}  // namespace

std::unique_ptr<ByteStore> OpenMemoryStore(MemoryFile& file) {
  return std::make_unique<MemoryStore>(file);
}

}  // namespace orv
