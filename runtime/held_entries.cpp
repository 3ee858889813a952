#include "runtime/held_entries.h"

#include <algorithm>
#include <bit>

namespace orv {
namespace {

// The first and last byte an entry of the copy wrote, from its first byte.
std::size_t LowestBit(std::uint32_t mask) { return static_cast<std::size_t>(std::countr_zero(mask)); }
std::size_t HighestBit(std::uint32_t mask) { return static_cast<std::size_t>(31 - std::countl_zero(mask)); }

// Calls visit(first, mask) for every entry of the run, in order.
template <typename Run, typename Visit>
void ForEachOfRun(const Run& run, Visit&& visit) {
  std::size_t first = run.first;
  for (std::size_t i = 0; i < run.count; ++i) {
    visit(first, run.mask[i % 2]);
    first += static_cast<std::size_t>(run.step[i % 2]);
  }
}

}  // namespace

void HeldEntries::Start(std::size_t size) {
  Clear();
  // Four bytes to spare: an entry's bits are read and written as one word.
  written_.assign(size / 8 + 4, 0);
  // Room to keep as much as the copy holds, not touched until used.
  if (over_.size() < size + kShortEntry) over_.resize(size + kShortEntry);
}

void HeldEntries::Cover(std::size_t size) {
  if (written_.size() < size / 8 + 4) written_.resize(size / 8 + 4, 0);
}

void HeldEntries::Clear() {
  records_.clear();
  closed_entries_ = 0;
  bytes_.clear();
  found_.clear();
  over_end_ = 0;
  open_ = Run{};
  next_key_ = kNoKey;
  std::fill(written_.begin(), written_.end(), 0);
}

// An entry that does not go on the run as it is: the second or third of a
// run, whose shape they set, or the first of a new one.
void HeldEntries::AddToRunSlow(std::size_t first, std::uint32_t mask) {
  const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(first) - static_cast<std::ptrdiff_t>(last_first_);
  if (open_.count == 1) {
    open_.mask[1] = mask;
    open_.step[0] = step;
    open_.count = 2;
  } else if (open_.count == 2 && mask == open_.mask[0]) {
    open_.step[1] = step;
    open_.count = 3;
    for (int i = 0; i < 2; ++i) {
      key_step_[i] = Key(static_cast<std::size_t>(open_.step[i]), open_.mask[1 - i]) - open_.mask[i];
    }
    next_key_ = Key(first, mask) + key_step_[0];
  } else {
    CloseRun();
    open_.first = first;
    open_.mask[0] = mask;
    open_.count = 1;
  }
  last_first_ = first;
}

void HeldEntries::CloseRun() {
  if (open_.count > 0) records_.push_back(Record{Kind::kRun, open_});
  closed_entries_ += open_.count;
  open_ = Run{};
  next_key_ = kNoKey;
}

void HeldEntries::BeforeBytesInCopy(std::size_t first, std::uint32_t mask, FoundBytes found_bytes) {
  std::uint8_t found[kShortEntry];
  std::memcpy(found, &found_bytes, kShortEntry);
  const std::uint32_t over = WrittenOf(first, mask);
  for (std::size_t b = 0; b < kShortEntry; ++b) {
    if ((over >> b & 1) != 0) KeepFound(first + b, found[b]);
  }
}

void HeldEntries::AddBytes(std::size_t first, const std::uint8_t* bytes, std::size_t length) {
  CloseRun();
  while (length > 0) {
    const std::size_t part = std::min(length, kLongestPart);
    records_.push_back(Record{Kind::kBytes, Run{}, first, bytes_.size(), part});
    bytes_.insert(bytes_.end(), bytes, bytes + part);
    ++closed_entries_;
    first += part;
    bytes += part;
    length -= part;
  }
}

std::size_t HeldEntries::FirstOffset() const {
  std::size_t lowest = kNone;
  auto see = [&](const Run& run) {
    ForEachOfRun(run, [&](std::size_t first, std::uint32_t mask) {
      lowest = std::min(lowest, first + LowestBit(mask));
    });
  };
  for (const Record& record : records_) {
    if (record.kind == Kind::kRun) see(record.run);
    if (record.kind == Kind::kBytes) lowest = std::min(lowest, record.offset);
  }
  see(open_);
  return lowest;
}

bool HeldEntries::Replay(const std::uint8_t* copy, std::size_t size, const std::uint8_t* base,
                         std::size_t base_size, const WriteAgain& write) {
  CloseRun();
  // Every entry in order, with the bytes an entry of the copy wrote over an
  // earlier one's (found again as the batch found them) and where what it
  // found there is kept.
  struct Step {
    std::size_t offset;
    std::uint32_t mask;  // 0: an entry kept with its bytes
    std::uint32_t over;
    std::size_t found_at;
    const Record* record;
  };
  std::vector<Step> steps;
  steps.reserve(closed_entries_);
  std::vector<std::uint8_t> written(written_.size(), 0);
  written_.swap(written);
  std::size_t found_at = 0;
  for (const Record& record : records_) {
    if (record.kind == Kind::kBytes) {
      steps.push_back({record.offset, 0, 0, 0, &record});
      continue;
    }
    ForEachOfRun(record.run, [&](std::size_t first, std::uint32_t mask) {
      const std::uint32_t over = MarkWritten(first, mask) >> (first % 8);
      steps.push_back({first, mask, over, found_at, nullptr});
      if (over != 0) found_at += HighestBit(over) - LowestBit(over) + 1;
    });
  }
  written_.swap(written);
  // From the last entry back, over the copy as the batch left it: each entry
  // of the copy takes its bytes, then what it wrote over is put back.
  std::vector<std::uint8_t> now(copy, copy + size);
  std::vector<std::uint8_t> values(steps.size() * kShortEntry);
  std::size_t found = found_.size();
  for (std::size_t i = steps.size(); i-- > 0;) {
    const Step& step = steps[i];
    if (step.mask != 0) {
      std::memcpy(values.data() + i * kShortEntry, now.data() + step.offset, kShortEntry);
      for (std::uint32_t bits = step.over; bits != 0; bits &= bits - 1) {
        const std::size_t b = LowestBit(bits);
        now[step.offset + b] = over_[step.found_at + b - LowestBit(step.over)];
      }
    }
    for (; found > 0 && found_[found - 1].entry == i; --found) {
      now[found_[found - 1].offset] = found_[found - 1].value;
    }
  }
  // Then forward over the file's bytes as they were, each entry written in.
  std::vector<std::uint8_t> file(size, 0);
  if (std::min(base_size, size) > 0) std::memcpy(file.data(), base, std::min(base_size, size));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    if (step.mask == 0) {
      const std::uint8_t* bytes = bytes_.data() + step.record->at;
      std::memcpy(file.data() + step.offset, bytes, step.record->length);
      if (!write(step.offset, bytes, step.record->length)) return false;
      continue;
    }
    for (std::size_t b = 0; b < kShortEntry; ++b) {
      if ((step.mask >> b & 1) != 0) file[step.offset + b] = values[i * kShortEntry + b];
    }
    const std::size_t low = step.offset + LowestBit(step.mask);
    const std::size_t length = HighestBit(step.mask) - LowestBit(step.mask) + 1;
    if (!write(low, file.data() + low, length)) return false;
  }
  return true;
}

}  // namespace orv
