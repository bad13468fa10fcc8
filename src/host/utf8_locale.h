#pragma once
// Character conversions in UTF-8 for the calling thread, for a while.

namespace host {

/// While it lives, this thread's character conversions (the C library's
/// multibyte functions, and so a library that converts names through them)
/// work in UTF-8; the program's own locale and other threads are untouched.
/// Where the system has no UTF-8 locale nothing changes.
class ThreadUtf8Locale {
 public:
  ThreadUtf8Locale();
  ~ThreadUtf8Locale();
  ThreadUtf8Locale(const ThreadUtf8Locale&) = delete;
  ThreadUtf8Locale& operator=(const ThreadUtf8Locale&) = delete;

 private:
  void* utf8_ = nullptr;      // the locale in use, when there is one
  void* previous_ = nullptr;  // the one to go back to
};

}  // namespace host
