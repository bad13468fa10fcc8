// Ctrl-C during an isolated call ends it at once; one pressed before the
// call began neither stops it nor is lost.

#include "host/isolated_call.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>

namespace host {
namespace {

std::atomic<bool> breakFlag{false};

void onAlarm(int) { breakFlag.store(true); }

TEST(IsolatedCall, CtrlCWhileItRunsEndsItAtOnce) {
  setInterruptFlag(&breakFlag);
  struct sigaction action {
  }, previous{};
  action.sa_handler = onAlarm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // as the terminal's Ctrl-C handler
  sigaction(SIGALRM, &action, &previous);
  IsolationLimits limits;
  limits.timeoutMilliseconds = 30000;

  // The "key" comes 0.3 s into a call that would take 20 s.
  breakFlag.store(false);
  itimerval in{{0, 0}, {0, 300000}};
  setitimer(ITIMER_REAL, &in, nullptr);
  const auto started = std::chrono::steady_clock::now();
  IsolatedResult r = runIsolated(
      [] {
        ::sleep(20);
        return std::string("finished");
      },
      limits);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(r.status, IsolatedResult::Status::Interrupted);
  EXPECT_EQ(isolationFailure(r), "the decoding was stopped");
  EXPECT_TRUE(r.output.empty());
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_TRUE(breakFlag.load());  // left for the command to see

  // Pressed before the call: the call runs to its end, and the key is kept.
  r = runIsolated([] { return std::string("finished"); }, limits);
  EXPECT_EQ(r.status, IsolatedResult::Status::Done);
  EXPECT_EQ(r.output, "finished");
  EXPECT_TRUE(breakFlag.load());

  sigaction(SIGALRM, &previous, nullptr);
  setInterruptFlag(nullptr);
  breakFlag.store(false);
}

}  // namespace
}  // namespace host
