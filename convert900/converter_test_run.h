// Runs a converter on an in-memory file with a captured console and records
// every position it reads and writes, for the converters' unit tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/capture_console.h"
#include "driver/data_file.h"
#include "driver/failure.h"
#include "driver/memory_store.h"

namespace orv::testing_support {

struct ConverterRun {
  std::string screen;
  std::optional<Failure> failure;
  std::vector<std::int64_t> reads;                          // 1-based positions
  std::vector<std::pair<std::int64_t, int>> writes;         // position, value
  std::string opened_name;
};

class RecordingStore : public ByteStore {
 public:
  RecordingStore(MemoryFile& file, ConverterRun& run) : inner_(OpenMemoryStore(file)), run_(run) {}
  int Read(std::int64_t offset) override {
    run_.reads.push_back(offset + 1);
    return inner_->Read(offset);
  }
  void Write(std::int64_t offset, std::uint8_t value) override {
    inner_->Write(offset, value);
    run_.writes.emplace_back(offset + 1, value);
  }
  std::int64_t Size() const override { return inner_->Size(); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<ByteStore> inner_;
  ConverterRun& run_;
};

// Calls convert("RADIO.DAT") on the memory file; a failure is caught and kept.
inline ConverterRun RunConverter(MemoryFile& file,
                                 const std::function<void(const std::string&)>& convert) {
  ConverterRun run;
  UseByteStoreOpener([&](const std::string& name) -> std::unique_ptr<ByteStore> {
    run.opened_name = name;
    return std::make_unique<RecordingStore>(file, run);
  });
  // Kept alive past the run: a later print must not reach a dead console.
  static CaptureConsole console;
  console = CaptureConsole{};
  UseConsole(console);
  try {
    convert("RADIO.DAT");
  } catch (const Failure& failure) {
    run.failure = failure;
    ReleaseRadioDataFile();
  }
  run.screen = console.Screen();
  UseByteStoreOpener({});
  return run;
}

inline void PutCode(std::vector<std::uint8_t>& bytes, std::int64_t position, int code) {
  if (bytes.size() < static_cast<std::size_t>(position + 1)) bytes.resize(position + 1, 0);
  bytes[position - 1] = static_cast<std::uint8_t>(code & 0xFF);
  bytes[position] = static_cast<std::uint8_t>(code >> 8);
}

inline int CodeAt(const std::vector<std::uint8_t>& bytes, std::int64_t position) {
  return bytes[position - 1] | (bytes[position] << 8);
}

}  // namespace orv::testing_support
