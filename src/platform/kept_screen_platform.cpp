#include "platform/kept_screen_platform.h"

#include <cstdlib>
#include <utility>

namespace platform {

std::string KeptScreenPlatform::takeScreen() { return std::exchange(screen_.text, {}); }

void KeptScreenPlatform::exitProgram(int status) {
  machine_.exitProgram(status);
  std::abort();  // not reached: the machine's exit does not return
}

}  // namespace platform
