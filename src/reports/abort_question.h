#pragma once
// The question a long listing asks after Ctrl-C.

#include "console/console.h"

namespace program {
struct Program;
}  // namespace program

namespace reports {

/// When the break flag goes down: once the user said No (a Ctrl-C typed at
/// the question itself is then forgotten), or before the question (it then
/// counts for the next line).
enum class BreakReset { AfterNo, BeforeQuestion };

/// When Ctrl-C was pressed (the break flag is set): asks "Abort printing
/// (Y/N)? " with `answer` as the default; true when the listing is to stop.
/// False at once when the flag is not set.
bool abortRequested(program::Program& p, console::DefaultAnswer answer, BreakReset reset);

}  // namespace reports
