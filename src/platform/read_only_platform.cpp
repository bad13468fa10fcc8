/*
 * Passes reads to the machine beneath and answers other modes with null.
 */
#include "platform/read_only_platform.h"

namespace platform {

std::unique_ptr<File> ReadOnlyPlatform::open(const std::string& name, OpenMode mode) {
  if (mode != OpenMode::Read) return nullptr;
  return machine().open(name, mode);
}

}  // namespace platform
