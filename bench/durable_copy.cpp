// The reference for a save that survives a crash: copies each FILE into
// DIRECTORY as the least a crash-safe save must do, reading it and writing
// it to a new file beside its name, syncing that file, renaming it over the
// name and syncing the directory.
//
//   durable_copy FILE... DIRECTORY

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, data, n);
    if (k <= 0) return false;
    data += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool copyDurably(const std::string& from, const std::string& directory, int dirFd) {
  const size_t slash = from.find_last_of('/');
  const std::string leaf = slash == std::string::npos ? from : from.substr(slash + 1);
  const std::string scratch = directory + "/." + leaf + ".tmp";
  const std::string target = directory + "/" + leaf;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  static char buffer[1 << 17];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!writeAll(out, buffer, static_cast<size_t>(got))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  ok = ::fsync(out) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ok = ok && ::rename(scratch.c_str(), target.c_str()) == 0;
  return ok && ::fsync(dirFd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: durable_copy FILE... DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[argc - 1];
  const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    std::perror(directory.c_str());
    return 1;
  }
  for (int i = 1; i < argc - 1; ++i) {
    if (!copyDurably(argv[i], directory, dirFd)) {
      std::fprintf(stderr, "durable_copy: %s: %s\n", argv[i], std::strerror(errno));
      return 1;
    }
  }
  ::close(dirFd);
  return 0;
}
