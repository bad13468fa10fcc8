#pragma once
// The interactive chooser of text mode and message-type colours.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// Asks for colour or black-and-white text mode, then lets the user step
/// through attribute, foreground and background of each message type with
/// + and -, SPACE and TAB, until ENTER. Changes the record in place; the
/// caller rebuilds the escape strings afterwards.
void chooseColors(program::Program& p);

}  // namespace setup
