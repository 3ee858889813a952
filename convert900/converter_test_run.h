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

#include "runtime/capture_console.h"
#include "runtime/data_file.h"
#include "runtime/failure.h"
#include "runtime/memory_store.h"
#include "runtime/recording_store_for_test.h"

namespace orv::testing_support {

struct ConverterRun : ByteLog {
  std::string screen;
  std::optional<Failure> failure;
  std::string opened_name;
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
