// The entries written since the bytes last reached the file, in their order,
// each with its bytes as it left them: enough to write them again one by one
// when the medium refuses the single write that takes them to the file.
// (A batch run by RadioDataFile::RunBatch keeps none of this: it walks its
// entries again instead.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace orv {

class HeldEntries {
 public:
  // The most bytes one entry is kept, and written again, in: a longer one
  // goes in parts.
  static constexpr std::size_t kLongestPart = 0xFFFF;

  // Calls part(first, length) for each part of an entry of `length` bytes
  // from `first`, in order.
  template <typename Part>
  static void InParts(std::size_t first, std::size_t length, Part&& part) {
    for (std::size_t done = 0; done < length; done += kLongestPart) {
      part(first + done, std::min(length - done, kLongestPart));
    }
  }

  void Clear() {
    entries_.clear();
    bytes_.clear();
  }
  bool Empty() const { return entries_.empty(); }

  // An entry, from the first byte it wrote (at `first`) to the last.
  void Add(std::size_t first, const std::uint8_t* bytes, std::size_t length);

  // The lowest offset an entry wrote (none: the largest offset there is).
  std::size_t FirstOffset() const;

  // Writes the entries again one by one, in their order, until write (offset,
  // bytes, length) returns false for one (then false).
  using WriteAgain = std::function<bool(std::size_t offset, const std::uint8_t* bytes, std::size_t length)>;
  bool Replay(const WriteAgain& write) const;

 private:
  struct Entry {
    std::size_t offset;
    std::size_t at;  // where its bytes lie in bytes_
    std::size_t length;
  };
  std::vector<Entry> entries_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace orv
