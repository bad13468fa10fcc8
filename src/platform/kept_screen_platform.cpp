#include "platform/kept_screen_platform.h"

#include <cstdlib>
#include <utility>

namespace platform {

std::string KeptScreenPlatform::takeScreen() { return screen_.take(); }

void KeptScreenPlatform::exitProgram(int status) {
  machine_.exitProgram(status);
  std::abort();  // not reached: the machine's exit does not return
}

}  // namespace platform
