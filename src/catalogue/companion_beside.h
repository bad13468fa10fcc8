#pragma once
// The companion index file beside a catalogue file: NAME.DIX beside
// NAME.DIR. It is read through the platform as the catalogue is, and
// believed only when it was written with the very catalogue file beside
// it; its bytes are made whole in memory, for the save that writes them
// (see safe_save.h). Prints nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "platform/platform.h"
#include "platform/status.h"

namespace catalogue {

/// The name of the companion index of the catalogue file `name`: its
/// extension replaced by .DIX. None for a catalogue whose own name ends
/// in .DIX, which has no room for one.
std::optional<std::string> companionNameOf(const std::string& name);

/// What looking for the companion index of a loaded catalogue found.
struct CompanionLoad {
  enum class Found {
    None,      // there is none: the catalogue keeps no notes
    Loaded,    // it belongs to the catalogue, whose notes it now holds
    SetAside,  // it is there, but not to be believed: it is left as it is
  };
  Found found = Found::None;
  std::string name;  // the index's file name
  std::string why;   // SetAside: why, in a few words
};

/// Looks for the companion index beside the catalogue file `name`, just
/// loaded into `cat` from `catalogueBytes`, and takes its notes when it is
/// the catalogue's own; `cat` keeps no notes otherwise.
CompanionLoad loadCompanionBeside(platform::Platform& os, const std::string& name,
                                  std::string_view catalogueBytes, Catalogue& cat);

/// The bytes of the companion index file of `cat`, written with the
/// catalogue file whose bytes are `catalogueBytes`.
platform::Status companionFileBytes(const Catalogue& cat, std::string_view catalogueBytes,
                                    std::string& out);

}  // namespace catalogue
