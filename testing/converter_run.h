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

#include "runtime/failure.h"
#include "runtime/memory_run.h"
#include "runtime/memory_store.h"
#include "testing/bytes.h"
#include "testing/byte_recorder.h"

namespace orv::testkit {

struct ConverterRun : ByteLog {
  std::string screen;
  std::optional<Failure> failure;
  std::string opened_name;
};

using Converter = std::function<void(Run& run, const std::string& data_file_name)>;

// Calls convert(run, "RADIO.DAT") on the memory file, with these replies to
// its questions; a failure is caught and kept.
inline ConverterRun RunConverter(MemoryFile& file, const Converter& convert,
                                 std::vector<std::string> replies = {}) {
  ConverterRun run;
  ByteRecorder recorder(run);
  MemoryRunResult result = RunOnStore(
      [&](const std::string& name) -> std::unique_ptr<ByteStore> {
        run.opened_name = name;
        return OpenMemoryStore(file);
      },
      std::move(replies), [&](Run& r) {
        r.file.Watch(&recorder);
        convert(r, "RADIO.DAT");
      });
  run.screen = result.screen;
  run.failure = result.failure;
  return run;
}

}  // namespace orv::testkit
