// Runs the built orvantik under ptrace, stopping at every system call, so that
// a test can act at an exact point of a run: delete the data file between the
// presence test and the open, send a signal at the tenth write, or make one
// write fail as a full or broken disk would.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/program_runner.h"

namespace orv::testkit {

// One stop: the entry of a system call (its arguments), or its return (its result).
struct TraceStep {
  pid_t pid = 0;
  bool entry = true;
  long number = -1;  // SYS_pwrite64, SYS_openat, ...
  std::array<std::uint64_t, 6> args{};
  long result = 0;  // at the return: the value or -errno
};

// Called at every stop after the program has started. At an entry, a result
// above 0 makes the call fail with that errno without running it.
using SyscallHook = std::function<int(const TraceStep& step)>;

struct TracedRun {
  std::string out;  // standard output
  std::string err;  // standard error
  int exit_code = -1;
  int term_signal = 0;
  bool timed_out = false;
  long max_rss_kib = 0;
};

// Runs orvantik in the directory with these arguments and standard input
// (nullopt: none, reads see the end). Nothing when this machine does not let
// a test trace a process (the caller skips).
std::optional<TracedRun> RunTraced(const ScratchDir& dir, const std::vector<std::string>& args,
                                   const std::optional<std::string>& input,
                                   const SyscallHook& hook,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The same for another built binary (such as orvantik-view).
std::optional<TracedRun> RunTracedBinary(const std::string& binary, const ScratchDir& dir,
                                         const std::vector<std::string>& args,
                                         const std::optional<std::string>& input,
                                         const SyscallHook& hook,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Why RunTraced gave nothing, for the skip of the test: the machine does not
// allow tracing, or the tests run where the tracer cannot follow a program
// (on another processor than x86_64, or under qemu-user).
std::string NoTraceReason();

// The system calls that the traced tests look for, under one name on every
// system the tests build on (a traced run is made on x86_64 only): the stat
// of a name is fstatat64 on 32-bit ARM, and 64-bit ARM knows no renameat
// (-1, no call, stands for it there).
#if defined(SYS_newfstatat)
inline constexpr long kSysStatAt = SYS_newfstatat;
#else
inline constexpr long kSysStatAt = SYS_fstatat64;
#endif
#if defined(SYS_renameat)
inline constexpr long kSysRenameAt = SYS_renameat;
#else
inline constexpr long kSysRenameAt = -1;
#endif
// The calls by a name alone, which 64-bit ARM no longer has (-1 there).
#if defined(SYS_rename)
inline constexpr long kSysRename = SYS_rename;
#else
inline constexpr long kSysRename = -1;
#endif
#if defined(SYS_unlink)
inline constexpr long kSysUnlink = SYS_unlink;
#else
inline constexpr long kSysUnlink = -1;
#endif
#if defined(SYS_lstat)
inline constexpr long kSysLstat = SYS_lstat;
#else
inline constexpr long kSysLstat = -1;
#endif

// A text argument of the stopped program (a path), read from its memory.
std::string TracedString(pid_t pid, std::uint64_t address);
// A byte buffer of the stopped program.
std::string TracedBytes(pid_t pid, std::uint64_t address, std::size_t length);

}  // namespace orv::testkit
