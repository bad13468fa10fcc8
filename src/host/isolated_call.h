#pragma once
// Runs a piece of work in a child process of its own, so that code which was
// not written for hostile input (a C library decoding a disk image) cannot
// take the program down with it: a crash, a hang or a runaway allocation in
// the child is reported as a failure, and the child is gone afterwards. The
// user can stop a call at once with Ctrl-C (see setInterruptFlag).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

/// Bounds for one isolated call.
struct IsolationLimits {
  int timeoutMilliseconds = 10000;     // wall clock, from the fork
  size_t maxOutputBytes = 16u << 20;   // what the work may hand back
  size_t maxMemoryBytes = 512u << 20;  // address space (not under sanitizers)
  size_t maxFileBytes = 64u << 20;     // largest file the child may write
};

/// How an isolated call ended.
struct IsolatedResult {
  enum class Status { Done, Failed, Crashed, TimedOut, TooMuchOutput, Interrupted };
  Status status = Status::Failed;
  std::string output;  // what the work returned, when Done
};

/// Memory that a child fills and the parent reads in place once the child
/// has ended: a floppy's worth of sectors crosses without a copy, and pages
/// are only made where they are touched.
class SharedRegion {
 public:
  /// A zeroed region of `bytes`; nullptr when it cannot be mapped.
  static std::shared_ptr<SharedRegion> create(size_t bytes);
  ~SharedRegion();
  SharedRegion(const SharedRegion&) = delete;
  SharedRegion& operator=(const SharedRegion&) = delete;
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  SharedRegion(uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t* data_;
  size_t size_;
};

/// Runs `work` in a forked child with `limits`; what it returns comes back
/// in `output`. The child has a private temporary folder (TMPDIR), removed
/// with everything in it when the call ends, and no core dumps.
IsolatedResult runIsolated(const std::function<std::string()>& work,
                           const IsolationLimits& limits = {});

/// The words for a failed call ("the decoder crashed", ...).
std::string isolationFailure(const IsolatedResult& result);

/// The flag that Ctrl-C sets (the program's break flag), or nullptr. A
/// call during which it turns true ends at once: the child is killed and
/// the call is Interrupted, the flag left set for the caller to see. A
/// flag that was set already when the call began (by a Ctrl-C that nothing
/// has answered yet) does not stop it, and is set again when it ends.
void setInterruptFlag(std::atomic<bool>* flag);

}  // namespace host
