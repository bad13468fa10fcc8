/*
 * Hands the routed base one drive at a time for a single letter.
 */
#include "platform/disk_platform.h"

#include <cstdlib>
#include <utility>

namespace platform {

DiskPlatform::DiskPlatform(char letter, Date today, TimeOfDay time,
                           std::function<uint32_t()> coreLeft, Decoder& decoder)
    : RoutedPlatform(
          [this](char asked) {
            // Moving empties next_, so asking again without another insert() yields no drive.
            return asked == letter_ ? std::move(next_) : std::unique_ptr<Drive>();
          },
          nullptr),
      letter_(letter),
      today_(today),
      time_(time),
      coreLeft_(std::move(coreLeft)),
      decoder_(decoder) {}

void DiskPlatform::insert(std::unique_ptr<Drive> drive) {
  // The new drive must be waiting in next_ before the old one is forgotten, ready for the next
  // request.
  next_ = std::move(drive);
  forgetDrive(letter_);
}

std::string DiskPlatform::takeScreen() { return screen_.take(); }

void DiskPlatform::exitProgram(int) { std::abort(); }

}  // namespace platform
