// Reads the first bytes of an open file into memory, once.
#pragma once

#include <cstdint>
#include <vector>

namespace orv::platform {

// Reads up to wanted bytes from the start of fd into bytes (resized to what
// was read: less when the file shrank meanwhile). Returns 0, or the errno of
// a failed read.
int ReadHead(int fd, std::int64_t wanted, std::vector<std::uint8_t>& bytes);

}  // namespace orv::platform
