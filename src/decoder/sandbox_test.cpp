// Once confined, the decoder process lives on memory and its two streams
// only: the first call that would open a file, start a program, reach the
// network or make memory executable ends it.

#include "decoder/sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

/// Runs `call` in a confined child; how the child ended.
void confinedThen(const std::function<void()>& call) {
  decoder::prepareProcess(0);
  if (!decoder::confineProcess()) _exit(3);
  call();
  _exit(0);
}

TEST(Sandbox, WhatDecodingNeedsStillWorks) {
  EXPECT_EXIT(confinedThen([] {
                std::vector<char> big(32u << 20, 'x');  // mmap, page faults
                std::string text(big.begin(), big.begin() + 5);
                if (text != "xxxxx") _exit(4);
                char c;
                if (::read(STDIN_FILENO, &c, 0) != 0) _exit(5);
              }),
              ::testing::ExitedWithCode(0), "");
}

TEST(Sandbox, AForbiddenCallEndsTheProcess) {
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"open a file", [] { ::syscall(SYS_openat, AT_FDCWD, "/etc/passwd", O_RDONLY); }},
      {"make a file", [] { ::syscall(SYS_openat, AT_FDCWD, "/tmp/x", O_CREAT | O_WRONLY, 0600); }},
      {"start a program", [] { ::syscall(SYS_execve, "/bin/true", nullptr, nullptr); }},
      {"make a process", [] { ::syscall(SYS_fork); }},
      {"reach the network", [] { ::syscall(SYS_socket, AF_INET, SOCK_STREAM, 0); }},
      {"send a signal", [] { ::syscall(SYS_kill, 1, 0); }},
      {"write elsewhere", [] { ::syscall(SYS_write, 7, "x", 1); }},
      {"run new code",
       [] {
         ::syscall(SYS_mmap, nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                   0);
       }},
  };
  for (const Case& k : cases) {
    // The sanitizers' runtime writes where it must (see confineProcess).
    if (decoder::sanitizedBuild() && std::string(k.what) == "write elsewhere") continue;
    EXPECT_EXIT(confinedThen(k.call), ::testing::KilledBySignal(SIGSYS), "") << k.what;
  }
}

}  // namespace
