#pragma once
// The configuration dialogue of the O command: show, change or read, save.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// Prints the current configuration.
void showConfiguration(program::Program& p);

/// The loop: show the settings, then read a file or answer the questions,
/// until the user wants no more changes.
void dialogueLoop(program::Program& p);

/// Asks every question of the dialogue in order, each with its current value.
void askQuestions(program::Program& p);

/// Replaces the exception list with up to 20 patterns typed one per line.
void enterExceptionList(program::Program& p);

/// Offers to save the configuration, asking for the file name.
void offerSave(program::Program& p);

}  // namespace setup
