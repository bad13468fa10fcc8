#include "host/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix_file.h"

extern char** environ;

namespace host {

namespace {

/// How long a printer command may refuse its input or take to finish
/// before the printer counts as failed.
constexpr int kCommandPatienceMs = 30000;

/// The input of a printer command. Writes that the command does not take
/// within the patience fail; close waits for the command and fails when it
/// did not end with status 0.
class CommandPrinter : public host::FdFile {
 public:
  CommandPrinter(int fd, pid_t child) : host::FdFile(fd), child_(child) {}
  ~CommandPrinter() override { close(); }

  bool writeBytes(const char* data, size_t n) override {
    if (fd_ < 0 || failed_) return false;
    while (n > 0) {
      pollfd out{fd_, POLLOUT, 0};
      int ready = ::poll(&out, 1, kCommandPatienceMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return fail();
      ssize_t k = ::write(fd_, data, n);
      if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (k <= 0) return fail();
      data += k;
      n -= static_cast<size_t>(k);
    }
    return true;
  }

 protected:
  bool finishClose() override {
    if (child_ <= 0) return !failed_;
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < kCommandPatienceMs; waited += 10) {
      done = waitpid(child_, &status, WNOHANG);
      if (done != 0) break;
      timespec pause{0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
    if (done == 0) {
      kill(child_, SIGTERM);
      waitpid(child_, &status, 0);
      child_ = 0;
      return false;
    }
    child_ = 0;
    return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !failed_;
  }

 private:
  bool fail() {
    failed_ = true;
    return false;
  }
  pid_t child_;
  bool failed_ = false;
};

std::unique_ptr<platform::File> startCommand(const std::string& command) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The command gets the usual signal dispositions, not the program's.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGPIPE, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = 0;
  int error =
      posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeFds[0]);
  if (error != 0) {
    ::close(pipeFds[1]);
    return nullptr;
  }
  int flags = fcntl(pipeFds[1], F_GETFL);
  if (flags >= 0) fcntl(pipeFds[1], F_SETFL, flags | O_NONBLOCK);
  return std::make_unique<CommandPrinter>(pipeFds[1], child);
}

}  // namespace

std::unique_ptr<platform::File> openPrinter(const std::optional<std::string>& setting) {
  std::string where = setting && !setting->empty() ? *setting : kDefaultPrinterFile;
  if (where[0] == '|') {
    std::string command = where.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) return nullptr;
    return startCommand(command);
  }
  // A link in the printer file's place is refused, never followed.
  return host::openHostFile(where, platform::OpenMode::Append, false);
}

}  // namespace host
