#include "platform/read_only_platform.h"

#include <cstdlib>
#include <utility>

namespace platform {

std::string ReadOnlyPlatform::takeScreen() { return std::exchange(screen_.text, {}); }

std::unique_ptr<File> ReadOnlyPlatform::open(const std::string& name, OpenMode mode) {
  if (mode != OpenMode::Read) return nullptr;
  return machine_.open(name, mode);
}

void ReadOnlyPlatform::exitProgram(int status) {
  machine_.exitProgram(status);
  std::abort();  // not reached: the machine's exit does not return
}

}  // namespace platform
