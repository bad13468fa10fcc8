#pragma once
// The files of the decoder process: held in its memory, the only files the
// C library's file functions reach there (they are the decoder's own
// stand-ins, see main.cpp). libdsk opens a sector image by name and may
// make a scratch file for a compressed one; both live here, and once the
// process is confined nothing else can be opened at all.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "decoding/decoder_service.h"

namespace decoder {

class VirtualFiles : public decoding::ImageFiles {
 public:
  /// The files of this process.
  static VirtualFiles& instance();

  std::string put(const std::vector<uint8_t>& bytes) override;
  bool take(const std::string& name, size_t limit, std::vector<uint8_t>& out) override;
  void clear() override;

  // What the C library's functions do here: each fails as the C library
  // fails (errno set) for a name that is not one of these files.
  /// fopen: modes r, r+, w, w+, a, a+ (with or without b).
  FILE* open(const char* name, const char* mode);
  /// mkstemp: a new empty file, its name put into `pattern` (whose last six
  /// characters are XXXXXX), and a descriptor number for fdopen.
  int make(char* pattern);
  /// fdopen of a descriptor make() gave.
  FILE* openMade(int descriptor, const char* mode);
  /// The size of the file `name`; false when there is none.
  bool size(const char* name, uint64_t& bytes) const;
  int remove(const char* name);
  int rename(const char* from, const char* to);
  int truncate(const char* name, uint64_t bytes);
  /// True for a descriptor make() gave.
  static bool made(int descriptor) { return descriptor >= kFirstMade; }

 private:
  using Bytes = std::shared_ptr<std::vector<char>>;
  /// Descriptor numbers make() gives: far above any the process opens.
  static constexpr int kFirstMade = 1 << 20;

  std::map<std::string, Bytes> files_;
  std::map<int, std::string> made_;
  int next_ = kFirstMade;
};

}  // namespace decoder
