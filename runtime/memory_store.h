// A data file held in memory: the same converters run on it as on the disk,
// for tests and for previews that must not touch the file.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data_file.h"

namespace orv {

struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  bool read_only = false;        // writes refused as by a read-only file
  bool locked_by_other = false;  // writes refused as by another program's lock
  // Writes that would make the file longer than this fail as "Disk full".
  std::int64_t size_limit = std::numeric_limits<std::int64_t>::max();
  int writes = 0;  // bytes written, for tests that count them
};

// A store over a MemoryFile that the caller keeps.
std::unique_ptr<ByteStore> OpenMemoryStore(MemoryFile& file);

}  // namespace orv
