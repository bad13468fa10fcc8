#include "host/isolated_call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>

namespace host {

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

std::atomic<std::atomic<bool>*> interruptFlag{nullptr};

/// How often the wait for a child looks at the interrupt flag, in case the
/// signal that set it came before the wait began.
constexpr int kInterruptPollMs = 100;

long long nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

void limit(int resource, rlim_t value) {
  rlimit r{value, value};
  setrlimit(resource, &r);
}

/// Where the child leaves its result: a region shared with the parent,
/// which reads it once the child has ended (a pipe would copy it through
/// the kernel in small pieces, which is slow for a floppy's worth).
struct SharedResult {
  uint64_t length;  // written last; more than the room when the result did not fit
  char bytes[1];
};

// The child's side: a quiet process with bounded resources that runs the
// work, leaves its result and ends without running the parent's exit code.
[[noreturn]] void runChild(SharedResult* shared, size_t room, const std::string& tmpdir,
                           const std::function<std::string()>& work, const IsolationLimits& l) {
  for (int s : {SIGINT, SIGQUIT}) ::signal(s, SIG_IGN);
  for (int s : {SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
    if (null > STDERR_FILENO) ::close(null);
  }
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_FSIZE, l.maxFileBytes);
  limit(RLIMIT_CPU, static_cast<rlim_t>(l.timeoutMilliseconds / 1000 + 2));
  if (!kSanitized) limit(RLIMIT_AS, l.maxMemoryBytes);
  if (!tmpdir.empty()) ::setenv("TMPDIR", tmpdir.c_str(), 1);
  std::string result = work();
  if (result.size() > room) {
    shared->length = uint64_t{room} + 1;
    ::_exit(0);
  }
  std::memcpy(shared->bytes, result.data(), result.size());
  shared->length = result.size();
  ::_exit(0);
}

}  // namespace

void setInterruptFlag(std::atomic<bool>* flag) { interruptFlag.store(flag); }

std::shared_ptr<SharedRegion> SharedRegion::create(size_t bytes) {
  void* region = ::mmap(nullptr, bytes ? bytes : 1, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) return nullptr;
  return std::shared_ptr<SharedRegion>(new SharedRegion(static_cast<uint8_t*>(region), bytes));
}

SharedRegion::~SharedRegion() { ::munmap(data_, size_ ? size_ : 1); }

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
  // The child holds the write end of a pipe until it ends; the parent
  // waits for it to close, up to the deadline.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    removeTmp();
    return result;
  }
  const size_t room = l.maxOutputBytes;
  const size_t mapped = offsetof(SharedResult, bytes) + room;
  void* region = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) {
    ::close(fds[0]);
    ::close(fds[1]);
    removeTmp();
    return result;
  }
  auto* shared = static_cast<SharedResult*>(region);
  shared->length = 0;
  // Only a Ctrl-C pressed while the call runs stops it; one pressed before
  // is kept for whoever asks the flag next.
  std::atomic<bool>* stop = interruptFlag.load();
  const bool pending = stop && stop->exchange(false);
  const long long deadline = nowMs() + l.timeoutMilliseconds;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    ::munmap(region, mapped);
    removeTmp();
    if (pending) stop->store(true);
    return result;
  }
  if (child == 0) {
    ::close(fds[0]);
    runChild(shared, room, tmpdir, work, l);
  }
  ::close(fds[1]);

  bool timedOut = false, interrupted = false;
  for (;;) {
    if (stop && stop->load()) {
      interrupted = true;
      break;
    }
    long long left = deadline - nowMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd in{fds[0], POLLIN, 0};
    int ready = ::poll(&in, 1, static_cast<int>(std::min<long long>(left, kInterruptPollMs)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;  // the deadline is checked above
    char drain[256];
    ssize_t k = ::read(fds[0], drain, sizeof drain);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;  // the child has ended (or closed its end)
  }
  ::close(fds[0]);
  if (timedOut || interrupted) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const uint64_t length = shared->length;
  bool tooMuch = length > room;
  if (!timedOut && !interrupted && !tooMuch)
    result.output.assign(shared->bytes, static_cast<size_t>(length));
  ::munmap(region, mapped);
  removeTmp();

  using Status = IsolatedResult::Status;
  if (pending && !interrupted) stop->store(true);
  if (interrupted) {
    result.status = Status::Interrupted;
  } else if (timedOut) {
    result.status = Status::TimedOut;
  } else if (tooMuch) {
    result.status = Status::TooMuchOutput;
  } else if (WIFSIGNALED(status)) {
    result.status = WTERMSIG(status) == SIGXCPU ? Status::TimedOut : Status::Crashed;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.status = Status::Done;
    return result;
  }
  result.output.clear();
  return result;
}

std::string isolationFailure(const IsolatedResult& result) {
  switch (result.status) {
    case IsolatedResult::Status::Done:
      return "";
    case IsolatedResult::Status::Crashed:
      return "the decoder crashed on it";
    case IsolatedResult::Status::TimedOut:
      return "the decoder did not finish in time";
    case IsolatedResult::Status::TooMuchOutput:
      return "the decoder gave back too much";
    case IsolatedResult::Status::Interrupted:
      return "the decoding was stopped";
    case IsolatedResult::Status::Failed:
      break;
  }
  return "the decoder could not be run";
}

}  // namespace host
