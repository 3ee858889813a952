#include "runtime/data_file.h"

#include "runtime/console.h"
#include "runtime/failure.h"
#include "platform/disk_file.h"
#include "platform/signals.h"

namespace orv {
namespace {

ByteStoreOpener g_opener;
std::unique_ptr<ByteStore> g_file;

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

ByteStore& OpenFile(FailurePlace where) {
  if (!g_file) Fail(kIllegalFunctionCall, where);  // no converter does this
  return *g_file;
}

}  // namespace

void UseByteStoreOpener(ByteStoreOpener opener) { g_opener = std::move(opener); }

std::unique_ptr<ByteStore> OpenDiskStore(const std::string& name) {
  platform::DiskError error = platform::DiskError::kNone;
  std::unique_ptr<platform::DiskFile> file = platform::DiskFile::Open(name, error);
  if (!file) FailFor(error, place::kDataFileOpen);
  return std::make_unique<DiskStore>(std::move(file));
}

void OpenRadioDataFile(const std::string& name) {
  g_file.reset();
  g_file = g_opener ? g_opener(name) : OpenDiskStore(name);
}

int ReadByte(std::int64_t position) {
  ByteStore& file = OpenFile(place::kDataFileRead);
  if (position < 1) Fail(kBadRecordNumber, place::kDataFileRead);
  return file.Read(position - 1);
}

void WriteByte(std::int64_t position, int value) {
  ByteStore& file = OpenFile(place::kDataFileWrite);
  if (position < 1) Fail(kBadRecordNumber, place::kDataFileWrite);
  if (value < 0 || value > 255) Fail(kIllegalFunctionCall, place::kDataFileWrite);
  file.Write(position - 1, static_cast<std::uint8_t>(value));
}

void CloseRadioDataFile() {
  if (!g_file) return;
  std::unique_ptr<ByteStore> file = std::move(g_file);
  file->Close();
  EntryDone();
}

void ReleaseRadioDataFile() {
  if (!g_file) return;
  std::unique_ptr<ByteStore> file = std::move(g_file);
  try {
    file->Close();
  } catch (const Failure&) {
    // The run is ending through a report already; the bytes written stay.
  }
}

void AbandonRadioDataFile() { g_file.reset(); }

bool RadioDataFileIsOpen() { return g_file != nullptr; }

std::int64_t RadioDataFileSize() { return OpenFile(place::kDataFileRead).Size(); }

void PrintCompletionLine() { PrintLine("Process Complete"); }

void EntryDone() {
  if (g_file) g_file->Flush();
  switch (platform::TakeStopRequest()) {
    case platform::StopRequest::kNone: return;
    case platform::StopRequest::kInterrupt: throw BreakRequest{};
    case platform::StopRequest::kTerminate:
      ReleaseRadioDataFile();
      platform::DieOfHeldSignal();
  }
}

}  // namespace orv
