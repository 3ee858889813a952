#include "testing/scratch_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orv::testkit {

namespace {

#ifdef _WIN32
// A new folder of a name not taken before (mkdtemp's job elsewhere).
std::string MakeFreshDirectory() {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path path =
        temp / ("orvantik-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64() % 1000000) + "-" + std::to_string(attempt));
    if (CreateDirectoryW(path.c_str(), nullptr)) return path.string();
  }
  throw std::runtime_error("no fresh folder could be made");
}
#else
std::string MakeFreshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvantik-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
#endif

}  // namespace

ScratchDir::ScratchDir(Mode mode) {
  path_ = MakeFreshDirectory();
  if (mode == kEntered) {
    std::error_code ignored;
    previous_ = std::filesystem::current_path(ignored);
    std::filesystem::current_path(path_);
    entered_ = true;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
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
  std::ifstream in(PathOf(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ScratchDir::ReadText(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDir::Exists(std::string_view name) const {
#ifdef _WIN32
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(PathOf(name), ignored));
#else
  struct stat st;
  return lstat(PathOf(name).c_str(), &st) == 0;
#endif
}

void ScratchDir::SetModified(std::string_view name, std::int64_t seconds,
                             std::int64_t nanoseconds) const {
#ifdef _WIN32
  // 100-nanosecond ticks since 1601.
  const std::int64_t ticks = (seconds + 11644473600LL) * 10'000'000 + nanoseconds / 100;
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  HANDLE file = CreateFileW(std::filesystem::path(PathOf(name)).c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool set = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, &time, &time);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!set) throw std::runtime_error("SetFileTime failed");
#else
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = static_cast<long>(nanoseconds);
  times[1] = times[0];
  if (utimensat(AT_FDCWD, PathOf(name).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed");
  }
#endif
}

void ScratchDir::SetModified(std::string_view name, int year, int month, int day, int hour,
                             int minute) const {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  SetModified(name, static_cast<std::int64_t>(std::mktime(&local)));
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orv::testkit
