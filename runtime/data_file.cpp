#include "runtime/data_file.h"

#include <cassert>

#include "platform/disk_file.h"
#include "platform/signals.h"
#include "runtime/failure.h"

namespace orv {
namespace {

[[noreturn]] void FailFor(platform::DiskError error, FailurePlace where) {
  switch (error) {
    case platform::DiskError::kBadName: Fail(kBadFileName, where);
    case platform::DiskError::kNotWritable: Fail(kPathFileAccessError, where);
    case platform::DiskError::kLockedByOther: Fail(kPermissionDenied, where);
    case platform::DiskError::kMediumFull: Fail(kDiskFull, where);
    case platform::DiskError::kDeviceIo:
    case platform::DiskError::kNone: break;
  }
  Fail(kDeviceIoError, where);
}

class DiskStore : public ByteStore {
 public:
  explicit DiskStore(std::unique_ptr<platform::DiskFile> file) : file_(std::move(file)) {}

  int Read(std::int64_t offset) override { return file_->Read(offset); }
  std::int64_t Size() const override { return file_->Size(); }

  // An entry's bytes are staged and written together when it is done (one
  // system call an entry); a refusal is still reported at the first write.
  void Write(std::int64_t offset, std::uint8_t value) override {
    platform::DiskError error = file_->Stage(offset, value);
    if (error != platform::DiskError::kNone) FailFor(error, place::kDataFileWrite);
  }

  void Flush() override {
    platform::DiskError error = file_->Flush();
    if (error != platform::DiskError::kNone) FailFor(error, place::kDataFileWrite);
  }

  void Close() override {
    platform::DiskError error = file_->Close();
    if (error != platform::DiskError::kNone) FailFor(error, place::kDataFileClose);
  }

 private:
  std::unique_ptr<platform::DiskFile> file_;
};

}  // namespace

std::unique_ptr<ByteStore> OpenDiskStore(const std::string& name) {
  platform::DiskError error = platform::DiskError::kNone;
  std::unique_ptr<platform::DiskFile> file = platform::DiskFile::Open(name, error);
  if (!file) FailFor(error, place::kDataFileOpen);
  return std::make_unique<DiskStore>(std::move(file));
}

ByteStore& RadioDataFile::Store() {
  // Every converter opens the file before it reads or writes.
  assert(store_ != nullptr);
  return *store_;
}

void RadioDataFile::Open(const std::string& name) {
  store_.reset();
  store_ = opener_(name);
}

int RadioDataFile::ReadByte(std::int64_t position) {
  ByteStore& store = Store();
  if (position < 1) Fail(kBadRecordNumber, place::kDataFileRead);
  return store.Read(position - 1);
}

void RadioDataFile::WriteByte(std::int64_t position, int value) {
  ByteStore& store = Store();
  if (position < 1) Fail(kBadRecordNumber, place::kDataFileWrite);
  if (value < 0 || value > 255) Fail(kIllegalFunctionCall, place::kDataFileWrite);
  store.Write(position - 1, static_cast<std::uint8_t>(value));
}

void RadioDataFile::Close() {
  if (!store_) return;
  std::unique_ptr<ByteStore> store = std::move(store_);
  store->Close();
  EntryDone();
}

void RadioDataFile::Release() {
  if (!store_) return;
  std::unique_ptr<ByteStore> store = std::move(store_);
  try {
    store->Close();
  } catch (const Failure&) {
    // The run is ending through a report already; the bytes written stay.
  }
}

std::int64_t RadioDataFile::Size() { return Store().Size(); }

void RadioDataFile::EntryDone() {
  if (store_) store_->Flush();
  switch (platform::TakeStopRequest()) {
    case platform::StopRequest::kNone: return;
    case platform::StopRequest::kInterrupt: throw BreakRequest{};
    case platform::StopRequest::kTerminate:
      Release();
      platform::DieOfHeldSignal();
  }
}

}  // namespace orv
