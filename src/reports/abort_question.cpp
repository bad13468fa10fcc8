/*
 * Polls the break flag and, when it is up, lets a yes or no decide; after a Yes under AfterNo the
 * flag stays up.
 */
#include "reports/abort_question.h"

#include "program/program.h"

namespace reports {

bool abortRequested(program::Program& p, console::DefaultAnswer answer, BreakReset reset) {
  if (!p.breakFlag) return false;
  p.con.printf("Abort printing (Y/N)? ");
  if (reset == BreakReset::BeforeQuestion) p.breakFlag = false;
  if (p.con.askYesNo(answer)) return true;
  if (reset == BreakReset::AfterNo) p.breakFlag = false;
  return false;
}

}  // namespace reports
