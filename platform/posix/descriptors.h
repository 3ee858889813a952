// File descriptors as every POSIX platform file handles them: owned, the
// call retried after a signal, a write carried through to its last byte.
#pragma once

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/signals.h"

namespace orv::platform {

// A file descriptor closed when its owner goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // The descriptor, no longer owned.
  int Release() { return std::exchange(fd_, -1); }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Calls call() again while it fails with EINTR (a stop signal arrived; the
// signal is held and taken at the next safe point).
template <typename Call>
auto RetryOnSignal(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// What WriteAll returns when the descriptor took nothing and gave no error.
inline constexpr int kNothingWritten = -1;

// The one write of every POSIX platform file that writes a whole buffer:
// all of the bytes to fd, going on after a short write or a signal. A
// descriptor left non-blocking by whoever started the program is waited on
// while it is full, unless a stop is held: that must not wait for a reader
// who may never come (the write gives up, EAGAIN). Returns 0, the errno of
// the write that failed, or kNothingWritten; the bytes before stay written.
// (The terminal's own writes report a held stop instead: terminal.cpp.)
inline int WriteAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = RetryOnSignal([&] { return write(fd, at, size); });
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (StopAsked()) return errno;
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, -1);  // a signal ends the wait, and the stop is looked at again
      continue;
    }
    if (n < 0) return errno;
    if (n == 0) return kNothingWritten;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

inline int WriteAll(int fd, std::string_view bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

}  // namespace orv::platform
