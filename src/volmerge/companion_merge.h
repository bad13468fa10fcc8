#pragma once
// The companion index of a merged catalogue: the notes of both inputs'
// indexes, each disk's and file's beside its record in the output. An
// input without an index adds records without notes; an input whose
// index does not belong to it is said to be set aside and adds none.

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/platform.h"

namespace volmerge {

/// One input of the merge: its file's name and bytes.
struct MergeInput {
  std::string name;
  std::string_view bytes;
};

/// The bytes of the companion index of the merged catalogue whose bytes
/// are `merged` (the records of `first`, then those of `second`); none when
/// neither input has an index to take notes from, or, after saying why,
/// when it cannot be made.
std::optional<std::string> mergedCompanion(platform::Platform& os, console::Console& con,
                                           const MergeInput& first, const MergeInput& second,
                                           std::string_view merged);

}  // namespace volmerge
