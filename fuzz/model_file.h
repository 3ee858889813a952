// The expected outcome of a batch, worked out apart from the program: a data
// file as the byte rules have it (1-based positions, 0 read past the end, a
// write past the end lengthening the file with zeros), which also notes who
// read and wrote each position, so that a layout that reads its own writes
// (lists or systems lying over each other or over the tables) can be told.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace orv::fuzz {

using Bytes = std::vector<std::uint8_t>;

// Who reads a byte: the tables and counts of the layout, or one entry, known
// by its first position (so that two lists naming the same records visit the
// same entry).
inline constexpr std::int64_t kStructure = -1;

// Thrown by the model where the run must end in a failure report.
struct ModelFailure {
  std::string text;
};

// A set of positions (1 and up), kept as one flag a position.
class PositionSet {
 public:
  void insert(std::int64_t position) {
    const std::size_t at = static_cast<std::size_t>(position - 1);
    if (at >= flags_.size()) flags_.resize(at + 1, false);
    flags_[at] = true;
  }
  void insert(std::initializer_list<std::int64_t> positions) {
    for (std::int64_t p : positions) insert(p);
  }
  bool count(std::int64_t position) const {
    const std::size_t at = static_cast<std::size_t>(position - 1);
    return position >= 1 && at < flags_.size() && flags_[at];
  }

 private:
  std::vector<bool> flags_;
};

struct ModelOutcome {
  Bytes bytes;                         // the file when the run has ended
  std::optional<std::string> failure;  // the failure text, when it ends in one
  std::string screen;                  // what the converter prints (a failure report not included)
  PositionSet named;                   // the positions that the layout lets the batch write
  bool reads_own_writes = false;       // a byte written by one entry is read by another or as a table
};

class ModelFile {
 public:
  explicit ModelFile(Bytes bytes) : bytes_(std::move(bytes)) {}

  int Read(std::int64_t position, std::int64_t reader) {
    if (position < 1) throw ModelFailure{"Bad record number"};
    Note(readers_, position, reader);
    return position <= Size() ? bytes_[static_cast<std::size_t>(position - 1)] : 0;
  }

  void Write(std::int64_t position, int value, std::int64_t writer) {
    if (position < 1) throw ModelFailure{"Bad record number"};
    if (value < 0 || value > 255) throw ModelFailure{"Illegal function call"};
    if (position > Size()) bytes_.resize(static_cast<std::size_t>(position), 0);
    bytes_[static_cast<std::size_t>(position - 1)] = static_cast<std::uint8_t>(value);
    Note(writers_, position, writer);
  }

  std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
  const Bytes& bytes() const { return bytes_; }

  // True when some written byte has a reader or writer other than one entry.
  bool ReadsOwnWrites() const {
    for (std::size_t p = 0; p < writers_.size(); ++p) {
      const std::int64_t writer = writers_[p];
      if (writer == kNobody) continue;
      if (writer == kSeveral) return true;
      if (p < readers_.size() && readers_[p] != kNobody && readers_[p] != writer) return true;
    }
    return false;
  }

 private:
  static constexpr std::int64_t kNobody = -2;
  static constexpr std::int64_t kSeveral = -3;

  // Keeps the one reader (writer) of each position, or that there were several.
  static void Note(std::vector<std::int64_t>& who, std::int64_t position, std::int64_t by) {
    const std::size_t at = static_cast<std::size_t>(position - 1);
    if (at >= who.size()) who.resize(at + 1, kNobody);
    if (who[at] == kNobody) {
      who[at] = by;
    } else if (who[at] != by) {
      who[at] = kSeveral;
    }
  }

  Bytes bytes_;
  std::vector<std::int64_t> readers_;
  std::vector<std::int64_t> writers_;
};

// The models, one for each converter. Each is a second statement of its
// converter's rules, written from the rules and not from the program.
ModelOutcome ModelTk431(const Bytes& file);
ModelOutcome ModelTk941(const Bytes& file);
ModelOutcome ModelTk940(const Bytes& file);
ModelOutcome ModelTk930(const Bytes& file, bool hd);
// The DAT routine answered with Enter (the batch).
ModelOutcome ModelDatBatch(const Bytes& file);

}  // namespace orv::fuzz
