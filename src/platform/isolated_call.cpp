/*
 * Runs a caller's function in a forked child and collects the string it returns through a pipe, so
 * that a crash, a hang or runaway output ends the child and not the caller. runIsolated makes a
 * temporary directory and the pipe, forks, reads until end of file, the deadline or the output
 * limit, then reaps the child and removes the directory. Output is handed back only with status
 * Done; isolationFailure puts the other outcomes into words.
 */
#include "platform/isolated_call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The monotonic clock keeps a change of the system time from moving the deadline.
long long nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

void limit(int resource, rlim_t value) {
  rlimit r{value, value};
  setrlimit(resource, &r);
}

// A pipe may take only part of the data, so the loop goes on from where the last write stopped.
bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t k = ::write(fd, data, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    data += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// The child's side: a quiet process with bounded resources that runs the
// work, writes its result and ends without running the parent's exit code.
[[noreturn]] void runChild(int out, const std::string& tmpdir,
                           const std::function<std::string()>& work, const IsolationLimits& l) {
  // Ctrl-C at the terminal reaches the whole foreground process group; the child leaves the answer
  // to the parent.
  for (int s : {SIGINT, SIGQUIT}) ::signal(s, SIG_IGN);
  for (int s : {SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
    if (null > STDERR_FILENO) ::close(null);
  }
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_FSIZE, l.maxFileBytes);
  // Whole seconds plus a margin, so that the parent's deadline normally comes first: 1500 ms gives
  // 1 + 2 = 3 seconds.
  limit(RLIMIT_CPU, static_cast<rlim_t>(l.timeoutMilliseconds / 1000 + 2));
  // AddressSanitizer reserves a vast address range for its shadow memory, which this limit would
  // not allow.
  if (!kSanitized) limit(RLIMIT_AS, l.maxMemoryBytes);
  if (!tmpdir.empty()) ::setenv("TMPDIR", tmpdir.c_str(), 1);
  std::string result = work();
  bool ok = writeAll(out, result.data(), result.size());
  ::_exit(ok ? 0 : 1);
}

}  // namespace

IsolatedResult runIsolated(const std::function<std::string()>& work, const IsolationLimits& l) {
  IsolatedResult result;
  std::string tmpdir;
  {
    std::error_code ec;
    std::string templ = (std::filesystem::temp_directory_path(ec) / "dravento-XXXXXX").string();
    if (::mkdtemp(templ.data())) tmpdir = templ;
  }
  auto removeTmp = [&] {
    std::error_code ec;
    if (!tmpdir.empty()) std::filesystem::remove_all(tmpdir, ec);
  };
  int fds[2];
  // Close-on-exec keeps the write end out of programs started later, which would otherwise hold
  // back the end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    removeTmp();
    return result;
  }
  const long long deadline = nowMs() + l.timeoutMilliseconds;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    removeTmp();
    return result;
  }
  if (child == 0) {
    ::close(fds[0]);
    runChild(fds[1], tmpdir, work, l);
  }
  ::close(fds[1]);

  bool timedOut = false, tooMuch = false;
  char buffer[65536];
  for (;;) {
    long long left = deadline - nowMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd in{fds[0], POLLIN, 0};
    int ready = ::poll(&in, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;  // the deadline is checked above
    ssize_t k = ::read(fds[0], buffer, sizeof buffer);
    if (k < 0 && errno == EINTR) continue;
    // End of file can arrive only because the parent closed its own copy of the write end after
    // the fork.
    if (k <= 0) break;  // the child closed its end
    // Tested before appending, so the output never exceeds the limit; a total exactly at the limit
    // still passes.
    if (result.output.size() + static_cast<size_t>(k) > l.maxOutputBytes) {
      tooMuch = true;
      break;
    }
    result.output.append(buffer, static_cast<size_t>(k));
  }
  ::close(fds[0]);
  // Without the kill, waitpid below could wait for a child that never ends.
  if (timedOut || tooMuch) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  removeTmp();

  using Status = IsolatedResult::Status;
  // The parent's own reasons come first, since a child it killed would otherwise count as crashed.
  if (timedOut) {
    result.status = Status::TimedOut;
  } else if (tooMuch) {
    result.status = Status::TooMuchOutput;
  } else if (WIFSIGNALED(status)) {
    result.status = WTERMSIG(status) == SIGXCPU ? Status::TimedOut : Status::Crashed;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.status = Status::Done;
    return result;
  }
  // Partial output of a failed run is dropped.
  result.output.clear();
  return result;
}

std::string isolationFailure(const IsolatedResult& result) {
  switch (result.status) {
    case IsolatedResult::Status::Done: return "";
    case IsolatedResult::Status::Crashed: return "the decoder crashed on it";
    case IsolatedResult::Status::TimedOut: return "the decoder did not finish in time";
    case IsolatedResult::Status::TooMuchOutput: return "the decoder gave back too much";
    case IsolatedResult::Status::Failed: break;
  }
  return "the decoder could not be run";
}

}  // namespace platform
