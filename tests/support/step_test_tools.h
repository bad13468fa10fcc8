#pragma once
// Helpers for the tests that step in at the steps of a change (see
// write_steps.h): the steps a change takes, the change run in a child
// process that is killed at one of them as kill -9 would kill it, and a
// change held at one step while the test looks at what it has made.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/write_steps.h"

namespace step_test {

/// The steps `change` announces, run in this process.
inline std::vector<std::string> stepsOf(const std::function<void()>& change) {
  std::vector<std::string> steps;
  platform::setStepHook([&](const std::string& s) { steps.push_back(s); });
  change();
  platform::setStepHook(nullptr);
  return steps;
}

/// Runs `change` in a child process, killed by SIGKILL as it is about to
/// take its `n`-th step (from 1). True when it was killed there; false
/// when it ran to its end before.
inline bool killedAtStep(size_t n, const std::function<void()>& change) {
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    size_t seen = 0;
    platform::setStepHook([&](const std::string&) {
      if (++seen == n) ::kill(::getpid(), SIGKILL);
    });
    change();
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

/// A change run in a child process that stops before the step `step` and
/// goes on when told to, as another instance of the program would be
/// caught midway.
class PausedChange {
 public:
  PausedChange(const std::string& step, const std::function<bool()>& change) {
    if (::pipe(toTest_) != 0 || ::pipe(toChange_) != 0) return;
    std::fflush(nullptr);
    child_ = ::fork();
    if (child_ != 0) return;
    platform::setStepHook([&](const std::string& s) {
      if (s != step) return;
      char c = 'p';
      if (::write(toTest_[1], &c, 1) != 1 || ::read(toChange_[0], &c, 1) != 1) ::_exit(3);
    });
    char done = change() ? 'y' : 'n';
    if (::write(toTest_[1], &done, 1) != 1) ::_exit(3);
    ::_exit(0);
  }
  ~PausedChange() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    for (int fd : {toTest_[0], toTest_[1], toChange_[0], toChange_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  /// True once the change has stopped at its step.
  bool paused() { return next() == 'p'; }
  /// Lets the change go on; true when it then succeeded.
  bool finish() {
    char c = 'g';
    if (::write(toChange_[1], &c, 1) != 1) return false;
    bool ok = next() == 'y';
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
    return ok;
  }

 private:
  char next() {
    char c = 0;
    return ::read(toTest_[0], &c, 1) == 1 ? c : 0;
  }
  int toTest_[2] = {-1, -1};
  int toChange_[2] = {-1, -1};
  pid_t child_ = -1;
};

}  // namespace step_test
