// For the platform unit tests: runs a piece of a test in a child process (for
// signals, user ids, limits and standard input/output of its own) and waits
// for it, killing it when it hangs.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>

namespace orv::testkit {

struct ChildEnd {
  bool exited = false;
  int code = -1;       // exit code when exited
  int signal = 0;      // the signal that ended it otherwise
};

inline pid_t StartChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

// Waits up to 5 s; while waiting, sends poke (when not 0) every 20 ms, so a
// signal meant for a blocked call cannot arrive too early and be missed.
inline ChildEnd WaitForChild(pid_t pid, int poke = 0) {
  int status = 0;
  for (int i = 0; i < 250; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ChildEnd end;
      end.exited = WIFEXITED(status);
      end.code = end.exited ? WEXITSTATUS(status) : -1;
      end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      return end;
    }
    if (poke != 0 && i > 0) kill(pid, poke);
    struct timespec pause {0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return ChildEnd{};
}

inline ChildEnd RunInChild(const std::function<int()>& body, int poke = 0) {
  return WaitForChild(StartChild(body), poke);
}

}  // namespace orv::testkit
