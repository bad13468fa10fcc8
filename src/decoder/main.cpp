// dravento-decoder: the process in which the DRAVENTO programs decode
// hostile files (see host/decoder_process.h). Started by them with its
// socket on standard input and output; prepares itself, confines itself
// and answers requests until the program goes.
//
// The C library's file functions that libdsk calls are replaced here by
// stand-ins over the process's own files in memory (decoder/virtual_files.h):
// libdsk opens images and makes scratch files by name, and after the
// confinement no name may reach the system.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decoder/sandbox.h"
#include "decoder/virtual_files.h"
#include "decoding/decoder_service.h"
#include "host/frame_channel.h"

namespace {

using decoder::VirtualFiles;

int refuse(int error) {
  errno = error;
  return -1;
}

int statOf(const char* name, struct stat* out) {
  uint64_t bytes = 0;
  if (!VirtualFiles::instance().size(name, bytes)) return refuse(ENOENT);
  std::memset(out, 0, sizeof *out);
  out->st_mode = S_IFREG | 0600;
  out->st_nlink = 1;
  out->st_size = static_cast<off_t>(bytes);
  return 0;
}

}  // namespace

extern "C" {

FILE* fopen(const char* name, const char* mode) {
  return VirtualFiles::instance().open(name, mode);
}
FILE* fopen64(const char* name, const char* mode) { return fopen(name, mode); }
FILE* fdopen(int fd, const char* mode) {
  if (!VirtualFiles::made(fd)) {
    errno = EBADF;
    return nullptr;
  }
  return VirtualFiles::instance().openMade(fd, mode);
}
FILE* freopen(const char*, const char*, FILE*) {
  errno = EACCES;
  return nullptr;
}
int mkstemp(char* pattern) { return VirtualFiles::instance().make(pattern); }
int mkstemp64(char* pattern) { return mkstemp(pattern); }
int open(const char*, int, ...) { return refuse(EACCES); }
int open64(const char*, int, ...) { return refuse(EACCES); }
int openat(int, const char*, int, ...) { return refuse(EACCES); }
int creat(const char*, mode_t) { return refuse(EACCES); }
int stat(const char* name, struct stat* out) { return statOf(name, out); }
int lstat(const char* name, struct stat* out) { return statOf(name, out); }
int __xstat(int, const char* name, struct stat* out) { return statOf(name, out); }
int __lxstat(int, const char* name, struct stat* out) { return statOf(name, out); }
int access(const char* name, int) {
  uint64_t bytes = 0;
  return VirtualFiles::instance().size(name, bytes) ? 0 : refuse(ENOENT);
}
int remove(const char* name) { return VirtualFiles::instance().remove(name); }
int unlink(const char* name) { return VirtualFiles::instance().remove(name); }
int rename(const char* from, const char* to) { return VirtualFiles::instance().rename(from, to); }
int truncate(const char* name, off_t bytes) {
  return bytes < 0 ? refuse(EINVAL)
                   : VirtualFiles::instance().truncate(name, static_cast<uint64_t>(bytes));
}
DIR* opendir(const char*) {
  errno = EACCES;
  return nullptr;
}
int mkdir(const char*, mode_t) { return refuse(EACCES); }
int chmod(const char*, mode_t) { return refuse(EACCES); }

}  // extern "C"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--serve") != 0) {
    std::fputs("dravento-decoder: the DRAVENTO programs start this program themselves\n", stderr);
    return 2;
  }
  size_t memory = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strncmp(argv[i], "--memory=", 9) == 0)
      memory = std::strtoull(argv[i] + 9, nullptr, 10);
  }
  decoder::prepareProcess(memory);
  if (!decoder::confineProcess()) return 3;
  host::FrameChannel channel(STDIN_FILENO, STDOUT_FILENO);
  return decoding::serveDecoderRequests(channel, VirtualFiles::instance());
}
