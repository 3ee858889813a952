/*
 * Runs a converter in memory and compares its failure, bytes and screen with what a model of the
 * rules gives, aborting at the first mismatch. CheckBatch tests first which positions changed and
 * how the length moved, then the whole outcome, and last feeds the output through the converter
 * again. Positions count from 1 throughout, as in the model's set of named positions.
 */
#include "fuzz/batch_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "runtime/memory_run.h"

namespace orv::fuzz {
namespace {

// What one run left behind; the bytes are kept after a failure too, since those written before it
// are also compared.
struct RunResult {
  Bytes bytes;
  std::string screen;
  std::optional<std::string> failure;
};

// One run of the converter on a copy of file; the replies answer its questions.
RunResult RunConverter(const Bytes& file, const Converter& convert,
                       const std::vector<std::string>& replies) {
  // The converter works on a copy, so the input stays intact for the comparisons that follow.
  MemoryRunResult run = RunOnMemory(MemoryFile{file}, replies,
                                    [&](Run& r) { convert(r, "RADIO.DAT"); });
  RunResult result{std::move(run.bytes), std::move(run.screen), std::nullopt};
  if (run.failure) result.failure = run.failure->text;
  return result;
}

// Reads 0 outside the file, so files of different length can be compared position by position.
int At(const Bytes& bytes, std::size_t position) {
  return position >= 1 && position <= bytes.size() ? bytes[position - 1] : 0;
}

std::size_t FirstDifference(const Bytes& a, const Bytes& b) {
  const std::size_t end = std::max(a.size(), b.size());
  for (std::size_t p = 1; p <= end; ++p) {
    if (At(a, p) != At(b, p)) return p;
  }
  // Zeros past the shorter file's end look equal in the loop, so the length decides here: {5}
  // against {5, 0} gives 2. A result of 0 means no difference.
  return a.size() == b.size() ? 0 : std::min(a.size(), b.size()) + 1;
}

[[noreturn]] void Breach(const char* converter, const std::string& what, const Bytes& input,
                         const Bytes& got, const Bytes& expected) {
  std::fprintf(stderr, "\n*** %s: %s\n    input %zu bytes, result %zu bytes, expected %zu bytes\n",
               converter, what.c_str(), input.size(), got.size(), expected.size());
  // Skipped when the bytes agree, as when only the screen differs.
  if (std::size_t p = FirstDifference(got, expected)) {
    std::fprintf(stderr, "    first difference at position %zu: read 0x%02X, got 0x%02X, expected 0x%02X\n",
                 p, At(input, p), At(got, p), At(expected, p));
  }
  std::abort();
}

std::string FailureName(const std::optional<std::string>& failure) {
  return failure ? "\"" + *failure + "\"" : "none";
}

void CheckAgainstModel(const char* converter, const char* pass, const Bytes& input,
                       const RunResult& run, const ModelOutcome& expected) {
  const std::string in_pass = std::string(" (") + pass + ")";
  // Compared before the bytes, so a wrong failure is named as such and not as the byte differences
  // it brings.
  if (run.failure != expected.failure) {
    Breach(converter, "failure " + FailureName(run.failure) + ", the rules give " +
                          FailureName(expected.failure) + in_pass,
           input, run.bytes, expected.bytes);
  }
  if (run.bytes != expected.bytes) {
    Breach(converter,
           (expected.failure ? "bytes written before the failure differ from the rules"
                             : "bytes differ from what the rules write") + in_pass,
           input, run.bytes, expected.bytes);
  }
  if (run.screen != expected.screen) {
    // Breach shows bytes only, so both screens are printed here first.
    std::fprintf(stderr, "\nscreen:\n%s\nexpected:\n%s\n", run.screen.c_str(), expected.screen.c_str());
    Breach(converter, "screen differs" + in_pass, input, run.bytes, expected.bytes);
  }
}

}  // namespace

void CheckBatch(const char* converter, const Bytes& input, const Converter& convert,
                const Model& model, BatchProperties properties,
                const std::vector<std::string>& replies) {
  const RunResult run = RunConverter(input, convert, replies);
  const ModelOutcome expected = model(input);

  // Only what the layout names may change (bytes past the old end read as 0).
  const std::size_t end = std::max(input.size(), run.bytes.size());
  for (std::size_t p = 1; p <= end; ++p) {
    if (At(input, p) != At(run.bytes, p) && !expected.named.count(static_cast<std::int64_t>(p))) {
      Breach(converter, "a byte changed at position " + std::to_string(p) +
                            ", which the layout does not name",
             input, run.bytes, expected.bytes);
    }
  }
  // Growth by zero bytes passes the loop above unseen. If 10 bytes become 12 and the new ones are
  // 0, position 12 must still be named.
  if (run.bytes.size() > input.size() &&
      !expected.named.count(static_cast<std::int64_t>(run.bytes.size()))) {
    Breach(converter, "the file grew to a position the layout does not name", input, run.bytes,
           expected.bytes);
  }
  // Any change of length counts here, a shorter file included.
  if (properties.never_lengthens && run.bytes.size() != input.size()) {
    Breach(converter, "the file changed its length", input, run.bytes, expected.bytes);
  }
  CheckAgainstModel(converter, "first pass", input, run, expected);
  if (run.failure) return;

  const RunResult again = RunConverter(run.bytes, convert, replies);
  // The model is asked afresh about the first output, so the second pass is checked even for a
  // converter that is not idempotent.
  CheckAgainstModel(converter, "second pass", run.bytes, again, model(run.bytes));
  if (properties.idempotent && !expected.reads_own_writes && again.bytes != run.bytes) {
    Breach(converter, "a second pass over the converter's own output changed it", run.bytes,
           again.bytes, run.bytes);
  }
}

}  // namespace orv::fuzz
