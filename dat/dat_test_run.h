// Runs the DAT routine over an in-memory file with scripted replies, for the
// unit tests of the DAT files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dat/dat_routine.h"
#include "runtime/capture_console.h"
#include "runtime/change_count.h"
#include "runtime/data_file.h"
#include "runtime/failure.h"
#include "runtime/memory_store.h"

namespace orv::dat::fixture {

struct DatRun {
  std::string screen;               // everything shown, replies echoed
  std::vector<std::uint8_t> bytes;  // the file afterwards
  int writes = 0;                   // bytes written, changed or not
  std::optional<Failure> failure;   // the failure that ended the run, if one did
};

// One run as the driver makes it: the change count starts at 0.
inline DatRun RunDat(std::vector<std::uint8_t> bytes, std::vector<std::string> replies) {
  MemoryFile file{std::move(bytes)};
  UseByteStoreOpener([&file](const std::string&) { return OpenMemoryStore(file); });
  // Kept beyond the run so that the console never points at a finished one.
  static CaptureConsole console;
  console = CaptureConsole{std::move(replies)};
  UseConsole(console);
  ResetChangeCount();
  DatRun run;
  try {
    DatRoutine("RADIO.DAT");
  } catch (const Failure& failure) {
    run.failure = failure;
    ReleaseRadioDataFile();
  }
  UseByteStoreOpener({});
  run.screen = console.Screen();
  run.bytes = file.bytes;
  run.writes = file.writes;
  return run;
}

}  // namespace orv::dat::fixture
