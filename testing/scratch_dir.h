// A fresh temporary directory for a test, removed with everything in it at
// the end. Entered, it is also the current directory while it lives, for code
// that works on names relative to the current directory as the program does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/bytes.h"

namespace orv::testkit {

class ScratchDir {
 public:
  enum Mode { kApart, kEntered };
  explicit ScratchDir(Mode mode = kApart);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view name) const;
  void Write(std::string_view name, const Bytes& bytes) const;
  void WriteText(std::string_view name, std::string_view text) const;
  Bytes Read(std::string_view name) const;
  std::string ReadText(std::string_view name) const;
  // True for anything under the name, a dangling link too.
  bool Exists(std::string_view name) const;
  // Sets the modification time, in seconds (and nanoseconds) since 1970.
  void SetModified(std::string_view name, std::int64_t seconds,
                   std::int64_t nanoseconds = 0) const;
  // Sets the modification time to a local date and time.
  void SetModified(std::string_view name, int year, int month, int day, int hour,
                   int minute) const;
  // The names in the directory, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
  std::filesystem::path previous_;  // the current directory before, when entered
  bool entered_ = false;
};

}  // namespace orv::testkit
