#pragma once
// Whether the system has a block device mounted, as the mount table says.

#include <string>

namespace host {

/// True when `path` is a block device that is mounted (itself, or a
/// partition of it), as /proc/self/mounts tells; also true when the mount
/// table cannot be read, so that a doubt never leads to a write.
bool blockDeviceMounted(const std::string& path);

}  // namespace host
