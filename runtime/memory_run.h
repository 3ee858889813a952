// A whole converter run over a file held in memory, with scripted replies and
// the screen kept: what the viewer's preview, the unit tests and the fuzz
// checks all use, so that none of them sets a run up by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data_file.h"
#include "runtime/failure.h"
#include "runtime/memory_store.h"
#include "runtime/run.h"

namespace orv {

struct MemoryRunResult {
  std::vector<std::uint8_t> bytes;  // the file as the run left it
  std::string screen;               // everything shown, replies echoed, "\f" for a clear
  std::optional<Failure> failure;   // the failure that ended the run, if one did
  bool broke = false;               // ended by Ctrl+C at a question
  long change_count = 0;
  int key_waits = 0;
};

// Runs routine on a Run whose data file opens file (whatever name it is
// given) and whose console answers with replies, then an end of input. A
// failure or a break is caught and kept; the file is released.
MemoryRunResult RunOnMemory(MemoryFile file, std::vector<std::string> replies,
                            const std::function<void(Run&)>& routine);

// The same over any store (a test's recording store, say); bytes are left empty.
MemoryRunResult RunOnStore(const ByteStoreOpener& opener, std::vector<std::string> replies,
                           const std::function<void(Run&)>& routine);

}  // namespace orv
