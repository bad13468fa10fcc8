#pragma once
// K: the companion index's one setting, which lives in the index itself
// and not in the configuration file: whether reading a disk also reads its
// files' bytes for their checksums. Answering yes where there is no index
// yet starts one: from then on the disks read note their long names and
// sources, and W writes the index beside the catalogue file.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// K: asks whether file contents are read for checksums, and keeps the answer.
void chooseCompanionSetting(program::Program& p);

/// The line the configuration shows for the companion index; nothing
/// when there is none.
void showCompanionSetting(program::Program& p);

}  // namespace setup
