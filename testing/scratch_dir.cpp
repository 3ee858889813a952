/*
 * Creates a uniquely named directory under the system's temporary path and removes it again in the
 * destructor. The file helpers turn a name into a path through PathOf, so they reach the same
 * directory whether or not it was entered. Failed writes and time changes throw, while cleanup
 * ignores errors.
 */
#include "testing/scratch_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orv::testkit {

ScratchDir::ScratchDir(Mode mode) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvantik-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and pattern then holds
  // the real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (mode == kEntered) {
    std::error_code ignored;
    previous_ = std::filesystem::current_path(ignored);
    std::filesystem::current_path(path_);
    entered_ = true;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Step out before the directory is deleted. Entered directories that nest must end in reverse
  // order, as each one restores the directory it found.
  if (entered_) std::filesystem::current_path(previous_, ignored);
  // A test may have taken the owner's rights away.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

void ScratchDir::Write(std::string_view name, const Bytes& bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write fixture " + std::string(name));
}

void ScratchDir::WriteText(std::string_view name, std::string_view text) const {
  Write(name, Bytes(text.begin(), text.end()));
}

Bytes ScratchDir::Read(std::string_view name) const {
  // A file that cannot be opened reads as empty, just like an empty one; Exists tells them apart.
  std::ifstream in(PathOf(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ScratchDir::ReadText(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDir::Exists(std::string_view name) const {
  struct stat st;
  return lstat(PathOf(name).c_str(), &st) == 0;
}

void ScratchDir::SetModified(std::string_view name, std::int64_t seconds,
                             std::int64_t nanoseconds) const {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = static_cast<long>(nanoseconds);
  // Entry 0 is the access time and entry 1 the modification time; both get the same value. A
  // symbolic link is stamped itself, not its target.
  times[1] = times[0];
  if (utimensat(AT_FDCWD, PathOf(name).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed");
  }
}

void ScratchDir::SetModified(std::string_view name, int year, int month, int day, int hour,
                             int minute) const {
  std::tm local{};
  // struct tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  SetModified(name, static_cast<std::int64_t>(std::mktime(&local)));
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, so sorting keeps comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orv::testkit
