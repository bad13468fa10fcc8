/*
 * Runs a test's work with file permissions in force. A superuser process forks, the child gives up
 * its privileges and sends the result string through a pipe, and the parent returns it only if the
 * child exits with 0. Other users run the work directly.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {

bool dropsPrivileges() { return geteuid() == 0; }

std::optional<std::string> runUnprivileged(const std::function<std::string()>& work) {
  if (!dropsPrivileges()) return work();
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  // Otherwise the child would inherit unwritten stdio text and could print it twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(out[0]);
    // The user goes last, since without root the group calls would fail.
    if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 ||
        setuid(kUnprivilegedId) != 0) {
      _exit(77);
    }
    std::string result = work();
    const char* at = result.data();
    size_t left = result.size();
    while (left > 0) {
      ssize_t k = write(out[1], at, left);
      if (k <= 0) _exit(1);
      at += k;
      left -= static_cast<size_t>(k);
    }
    _exit(0);
  }
  close(out[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return result;
}

}  // namespace testing_support
