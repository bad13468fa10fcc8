/*
 * Drives abortRequested with scripted keys and checks the result, the break flag afterwards and
 * the prompt on the screen.
 */
#include "reports/abort_question.h"

#include <gtest/gtest.h>

#include "program/program.h"
#include "support/program_fixture.h"

namespace reports {
namespace {

using console::DefaultAnswer;

TEST(AbortQuestion, AsksOnlyAfterCtrlCAndClearsTheFlagAsTheListingWants) {
  struct Case {
    const char* what;
    const char* keys;
    BreakReset reset;
    bool stop;
    bool flagAfter;  // a Ctrl-C typed at the question counts only before it
  } cases[] = {
      {"yes", "y", BreakReset::AfterNo, true, true},
      {"no", "n", BreakReset::AfterNo, false, false},
      {"Ctrl-C, then no", "\x03n", BreakReset::AfterNo, false, false},
      {"yes, cleared first", "y", BreakReset::BeforeQuestion, true, false},
      {"Ctrl-C, then no, cleared first", "\x03n", BreakReset::BeforeQuestion, false, true},
  };
  for (const Case& c : cases) {
    testing_support::ProgramFixture f;
    // Ties a \x03 among the typed keys to the flag, so a Ctrl-C at the question raises it again
    // during the call.
    f.os.installBreakHandler(&f.p->breakFlag);
    f.p->breakFlag = true;
    f.os.type(c.keys);
    EXPECT_EQ(abortRequested(*f.p, DefaultAnswer::None, c.reset), c.stop) << c.what;
    EXPECT_EQ(f.p->breakFlag.load(), c.flagAfter) << c.what;
    EXPECT_EQ(f.screen().rfind("Abort printing (Y/N)?  \b", 0), 0u) << c.what;
  }
  // With the flag down nothing is asked, so the default answer Yes must not turn into the result.
  testing_support::ProgramFixture quiet;
  EXPECT_FALSE(abortRequested(*quiet.p, DefaultAnswer::Yes, BreakReset::AfterNo));
  EXPECT_EQ(quiet.screen(), "");
}

}  // namespace
}  // namespace reports
