#pragma once
// The configuration routine.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// Start-up: sets the defaults, reads the configuration file, sizes the
/// tables and loads the catalogue; runs the dialogue instead when the file
/// cannot be read.
void configureAtStartUp(program::Program& p);

/// The O command: the configuration dialogue, then the new size limits and
/// the offer to save.
void configureByDialogue(program::Program& p);

/// The first steps of the start-up configuration: the default settings for
/// the memory there is, the colours, and `configFileName` from DRVOCNF
/// (completed from DRAVENTO.CNF). The file itself is not read.
void setStartupSettings(program::Program& p);

}  // namespace setup
