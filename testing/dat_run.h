// Runs the DAT routine over an in-memory file with scripted replies, for the
// unit tests of the DAT files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dat/dat_routine.h"
#include "runtime/memory_run.h"
#include "testing/byte_recorder.h"

namespace orv::testkit {

using DatRun = MemoryRunResult;

// One run as the driver makes it: the change count starts at 0.
inline DatRun RunDat(std::vector<std::uint8_t> bytes, std::vector<std::string> replies) {
  return RunOnMemory(MemoryFile{std::move(bytes)}, std::move(replies),
                     [](Run& run) { dat::DatRoutine(run, "RADIO.DAT"); });
}

// The bytes the same run asks to write, changed or not (followed in its copy).
inline int DatWrites(std::vector<std::uint8_t> bytes, std::vector<std::string> replies) {
  ByteLog log;
  ByteRecorder recorder(log);
  RunOnMemory(MemoryFile{std::move(bytes)}, std::move(replies), [&recorder](Run& run) {
    run.file.Watch(&recorder);
    dat::DatRoutine(run, "RADIO.DAT");
  });
  return static_cast<int>(log.writes.size());
}

}  // namespace orv::testkit
