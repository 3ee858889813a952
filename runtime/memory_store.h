// A data file held in memory: the same converters run on it as on the disk,
// for previews that must not touch the file, and for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/data_file.h"

namespace orv {

struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  bool read_only = false;  // writes refused as by a read-only file
};

// A store over a MemoryFile that the caller keeps.
std::unique_ptr<ByteStore> OpenMemoryStore(MemoryFile& file);

}  // namespace orv
