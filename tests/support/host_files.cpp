/*
 * Collects names through the drive's own search; a null search gives an empty list.
 */
#include "support/host_files.h"

namespace testing_support {

std::vector<std::string> fileNames(platform::Drive& drive) {
  std::vector<std::string> names;
  if (auto search = drive.findFirst("*.*", 0)) {
    platform::FoundEntry e;
    while (search->next(e)) names.push_back(e.name);
  }
  return names;
}

}  // namespace testing_support
