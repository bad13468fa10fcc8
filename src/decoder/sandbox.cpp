#include "decoder/sandbox.h"

#include <fcntl.h>
#include <malloc.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

namespace decoder {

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

void limit(int resource, rlim_t value) {
  rlimit r{value, value};
  setrlimit(resource, &r);
}

/// A condition on argument `n` of a call (what SCMP_An makes, with every
/// field given).
scmp_arg_cmp argument(unsigned n, scmp_compare op, scmp_datum_t a, scmp_datum_t b = 0) {
  return scmp_arg_cmp{n, op, a, b};
}

}  // namespace

bool sanitizedBuild() { return kSanitized; }

void prepareProcess(size_t memoryBytes) {
  ::close_range(3, ~0u, 0);
  for (int s : {SIGINT, SIGQUIT}) ::signal(s, SIG_IGN);
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_FSIZE, 0);
  if (!kSanitized && memoryBytes > 0) limit(RLIMIT_AS, memoryBytes);
  ::setenv("HOME", "/nonexistent", 1);
  // Large blocks come from the heap and stay there for the next request:
  // fresh memory for every image would cost more than decoding it.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  std::setlocale(LC_ALL, "C.UTF-8");
  // The C library looks at the time zone file again at every conversion
  // unless TZ names it; named, the zone is read once, here.
  ::setenv("TZ", ":/etc/localtime", 0);
  ::tzset();
}

bool confineProcess() {
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (!filter) return false;
  bool ok = true;
  auto allow = [&](int call, std::initializer_list<scmp_arg_cmp> args = {}) {
    ok = ok && seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call,
                                      static_cast<unsigned>(args.size()), args.begin()) == 0;
  };
  // Requests in, answers out; what libdsk says on standard error goes to
  // /dev/null.
  allow(SCMP_SYS(read), {argument(0, SCMP_CMP_EQ, STDIN_FILENO)});
  for (scmp_datum_t fd : {STDOUT_FILENO, STDERR_FILENO}) {
    allow(SCMP_SYS(write), {argument(0, SCMP_CMP_EQ, fd)});
  }
  // Memory, never executable.
  allow(SCMP_SYS(brk));
  allow(SCMP_SYS(mmap), {argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
  allow(SCMP_SYS(mprotect), {argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
  allow(SCMP_SYS(munmap));
  allow(SCMP_SYS(mremap));
  allow(SCMP_SYS(madvise));
  // A descriptor libdsk believes it made (see VirtualFiles::make) is
  // closed; nothing else is.
  allow(SCMP_SYS(close));
  // The end, and what the C library needs on the way.
  allow(SCMP_SYS(exit));
  allow(SCMP_SYS(exit_group));
  allow(SCMP_SYS(rt_sigreturn));
  allow(SCMP_SYS(rt_sigprocmask));
  allow(SCMP_SYS(futex));
  allow(SCMP_SYS(clock_gettime));
  allow(SCMP_SYS(gettimeofday));
  allow(SCMP_SYS(time));
  allow(SCMP_SYS(getuid));
  allow(SCMP_SYS(getrandom));
  if (kSanitized) {
    // The sanitizers' own needs: they test whether memory can be read by
    // writing it through a pipe, and look at their threads and signals.
    for (int call : {SCMP_SYS(pipe2), SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(sched_yield),
                     SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(tgkill), SCMP_SYS(sigaltstack),
                     SCMP_SYS(rt_sigaction), SCMP_SYS(prctl), SCMP_SYS(getrusage)}) {
      allow(call);
    }
  }
  ok = ok && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return ok;
}

}  // namespace decoder
