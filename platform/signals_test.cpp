/*
 * Raises real stop signals in child processes, so that the handlers installed, and a death by
 * signal, stay out of the test runner. Each child returns a different non-zero code for each step
 * that can fail, and the parent checks how the child ended.
 */
#include "platform/signals.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "testing/child_process.h"

namespace orv::platform {
namespace {

using testkit::RunInChild;

TEST(StopSignals, AreHeldUntilTakenAndTerminationIsNotOverwritten) {
  testkit::ChildEnd end = RunInChild([] {
    InstallStopSignals();
    if (TakeStopRequest() != StopRequest::kNone) return 2;
    raise(SIGINT);
    if (TakeStopRequest() != StopRequest::kInterrupt) return 3;
    if (TakeStopRequest() != StopRequest::kNone) return 4;
    // The later SIGINT must not turn the SIGTERM still held into a mere kInterrupt.
    raise(SIGTERM);
    raise(SIGINT);
    if (TakeStopRequest() != StopRequest::kTerminate) return 5;
    raise(SIGHUP);
    if (TakeStopRequest() != StopRequest::kTerminate) return 6;
    struct sigaction xfsz {};
    sigaction(SIGXFSZ, nullptr, &xfsz);
    if (xfsz.sa_handler != SIG_IGN) return 7;
    return 0;
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
}

TEST(StopSignals, InterruptAWaitingReadInsteadOfRestartingIt) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  testkit::ChildEnd end = RunInChild(
      [&] {
        InstallStopSignals();
        char byte;
        // The child's own copy of the write end stays open, so the read blocks instead of
        // returning 0 for end of file.
        ssize_t n = read(pipe_fds[0], &byte, 1);  // nothing ever comes
        if (n != -1 || errno != EINTR) return 2;
        return TakeStopRequest() == StopRequest::kInterrupt ? 0 : 3;
      },
      SIGINT);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
}

TEST(StopSignals, DieOfHeldSignalEndsTheProcessByThatSignal) {
  for (int signal_number : {SIGTERM, SIGHUP}) {
    testkit::ChildEnd end = RunInChild([signal_number] {
      InstallStopSignals();
      raise(signal_number);
      // Taking the request clears it, yet DieOfHeldSignal must still end the process by the same
      // signal.
      if (TakeStopRequest() != StopRequest::kTerminate) return 2;
      DieOfHeldSignal();
    });
    EXPECT_FALSE(end.exited) << signal_number;
    EXPECT_EQ(end.signal, signal_number);
  }
}

}  // namespace
}  // namespace orv::platform
