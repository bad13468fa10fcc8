#pragma once
// Whether the scan of a disk goes on after a file, an archive's members or
// a directory's entries.

namespace indexing {

/// Stop: a limit was reached, or the user stopped the scan.
enum class ScanStep { GoOn, Stop };

}  // namespace indexing
