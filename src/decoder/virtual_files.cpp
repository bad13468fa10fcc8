/*
 * Keeps named byte buffers in memory and serves them as stdio streams. The name map leads to
 * shared buffers, and the stream callbacks work on the buffer itself, so size and take see written
 * bytes once stdio has flushed them, at the latest at fclose. Each stream also holds a share of
 * its buffer, so a file removed or renamed while open stays usable through that stream. A scratch
 * file comes in two steps: make reserves a name and a number, then openMade turns the number into
 * a stream.
 */
#include "decoder/virtual_files.h"

#include <cerrno>
#include <cstring>

namespace decoder {

namespace {

/// One open stream on a file.
struct Stream {
  std::shared_ptr<std::vector<char>> bytes;
  size_t place = 0;
  bool append = false;
};

ssize_t readStream(void* cookie, char* into, size_t n) {
  auto* s = static_cast<Stream*>(cookie);
  // A seek may have left the place beyond the end; that reads as end of file, and the test keeps
  // the subtraction below from wrapping.
  if (s->place >= s->bytes->size()) return 0;
  n = std::min(n, s->bytes->size() - s->place);
  std::memcpy(into, s->bytes->data() + s->place, n);
  s->place += n;
  return static_cast<ssize_t>(n);
}

ssize_t writeStream(void* cookie, const char* from, size_t n) {
  auto* s = static_cast<Stream*>(cookie);
  // In append mode each write goes to the current end, whatever seek or other stream's write came
  // before it.
  if (s->append) s->place = s->bytes->size();
  // Growing fills any gap with zeros: two bytes written at place 10 of a 3-byte file make it 12
  // bytes long, with bytes 3 to 9 zero.
  if (s->place + n > s->bytes->size()) s->bytes->resize(s->place + n);
  std::memcpy(s->bytes->data() + s->place, from, n);
  s->place += n;
  return static_cast<ssize_t>(n);
}

int seekStream(void* cookie, off64_t* offset, int whence) {
  auto* s = static_cast<Stream*>(cookie);
  off64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off64_t>(s->place)
                                      : static_cast<off64_t>(s->bytes->size());
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (base + *offset < 0) {
    errno = EINVAL;
    return -1;
  }
  // A place past the end is allowed and leaves the size alone until something is written there.
  s->place = static_cast<size_t>(base + *offset);
  *offset = static_cast<off64_t>(s->place);
  return 0;
}

int closeStream(void* cookie) {
  delete static_cast<Stream*>(cookie);
  return 0;
}

FILE* streamOn(std::shared_ptr<std::vector<char>> bytes, const char* mode, bool truncate) {
  if (truncate) bytes->clear();
  auto* s = new Stream{std::move(bytes), 0, mode[0] == 'a'};
  FILE* f = fopencookie(s, mode, {readStream, writeStream, seekStream, closeStream});
  // Once the stream exists, closeStream frees the Stream at fclose; without one nobody else would.
  if (!f) delete s;
  return f;
}

}  // namespace

VirtualFiles& VirtualFiles::instance() {
  static VirtualFiles files;
  return files;
}

std::string VirtualFiles::put(const std::vector<uint8_t>& bytes) {
  const std::string name = "/image";
  files_[name] = std::make_shared<std::vector<char>>(bytes.begin(), bytes.end());
  return name;
}

bool VirtualFiles::take(const std::string& name, size_t limit, std::vector<uint8_t>& out) {
  auto found = files_.find(name);
  if (found == files_.end() || found->second->size() > limit) return false;
  out.assign(found->second->begin(), found->second->end());
  return true;
}

void VirtualFiles::clear() {
  files_.clear();
  // The counter next_ is left as it is, so a number given before a clear is not soon given again.
  made_.clear();
}

FILE* VirtualFiles::open(const char* name, const char* mode) {
  if (!name || !mode || !std::strchr("rwa", mode[0])) {
    errno = EINVAL;
    return nullptr;
  }
  auto found = files_.find(name);
  if (found == files_.end()) {
    if (mode[0] == 'r') {
      errno = ENOENT;
      return nullptr;
    }
    found = files_.emplace(name, std::make_shared<std::vector<char>>()).first;
  }
  return streamOn(found->second, mode, mode[0] == 'w');
}

int VirtualFiles::make(char* pattern) {
  const size_t n = pattern ? std::strlen(pattern) : 0;
  if (n < 6 || std::strcmp(pattern + n - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  const int descriptor = next_++;
  // The digits go in from the right: 1048576, the first descriptor, leaves 48576, and XXXXXX
  // becomes 048576.
  const unsigned number = static_cast<unsigned>(descriptor) % 1000000u;
  for (size_t i = 0, rest = number; i < 6; ++i, rest /= 10) {
    pattern[n - 1 - i] = static_cast<char>('0' + rest % 10);
  }
  files_[pattern] = std::make_shared<std::vector<char>>();
  made_[descriptor] = pattern;
  return descriptor;
}

FILE* VirtualFiles::openMade(int descriptor, const char* mode) {
  auto found = made_.find(descriptor);
  // The number leads to a name and not to a buffer, so it stops opening once that name is removed
  // or renamed away.
  if (found == made_.end() || !files_.count(found->second)) {
    errno = EBADF;
    return nullptr;
  }
  return streamOn(files_[found->second], mode, false);
}

bool VirtualFiles::size(const char* name, uint64_t& bytes) const {
  auto found = name ? files_.find(name) : files_.end();
  if (found == files_.end()) return false;
  bytes = found->second->size();
  return true;
}

int VirtualFiles::remove(const char* name) {
  if (!name || files_.erase(name) == 0) {
    errno = ENOENT;
    return -1;
  }
  return 0;
}

int VirtualFiles::rename(const char* from, const char* to) {
  auto found = from && to ? files_.find(from) : files_.end();
  if (found == files_.end()) {
    errno = ENOENT;
    return -1;
  }
  // The share is taken before the erase, which makes `found` invalid; erasing before storing also
  // lets a file be renamed to its own name.
  Bytes bytes = found->second;
  files_.erase(found);
  files_[to] = bytes;
  return 0;
}

int VirtualFiles::truncate(const char* name, uint64_t bytes) {
  auto found = name ? files_.find(name) : files_.end();
  if (found == files_.end()) {
    errno = ENOENT;
    return -1;
  }
  found->second->resize(static_cast<size_t>(bytes));
  return 0;
}

}  // namespace decoder
