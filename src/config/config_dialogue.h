#pragma once
// The configuration dialogue of the O command: show, change or read, save.

#include "config/program.h"

namespace config {

/// Prints the current configuration.
void showConfiguration(Program& p);

/// The loop: show the settings, then read a file or answer the questions,
/// until the user wants no more changes.
void dialogueLoop(Program& p);

/// Asks every question of the dialogue in order, each with its current value.
void askQuestions(Program& p);

/// Replaces the exception list with up to 20 patterns typed one per line.
void enterExceptionList(Program& p);

/// Offers to save the configuration, asking for the file name.
void offerSave(Program& p);

}  // namespace config
