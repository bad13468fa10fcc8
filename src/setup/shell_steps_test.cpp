#include "setup/shell_steps.h"

#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace {

TEST(StartClock, SleepsUntilTheSecondChangesAndKeepsItsBeginning) {
  struct Case {
    int changes;
    platform::TimeOfDay clock;  // when the wait begins
    int tick;                   // hundredths the clock moves per reading
    int hour, minute, second;   // the start time kept
  } cases[] = {
      {1, {9, 59, 59, 40}, 1, 10, 0, 0}, {1, {23, 59, 59, 99}, 1, 0, 0, 0},
      {1, {12, 0, 0, 0}, 50, 12, 0, 1},  {3, {12, 0, 0, 0}, 1, 12, 0, 3},
      {3, {12, 0, 58, 70}, 1, 12, 1, 1},
  };
  for (const Case& c : cases) {
    testing_support::ProgramFixture f;
    f.os.time = c.clock;
    f.os.tickHundredths = c.tick;
    setup::readStartClock(*f.p, c.changes);
    EXPECT_EQ(f.p->start.hour, c.hour) << c.changes << " from second " << int(c.clock.second);
    EXPECT_EQ(f.p->start.minute, c.minute) << c.changes << " from second " << int(c.clock.second);
    EXPECT_EQ(f.p->start.second, c.second) << c.changes << " from second " << int(c.clock.second);
    // One reading to begin with and one after each wait: no reading in a loop.
    EXPECT_EQ(f.os.secondWaits, c.changes);
    EXPECT_EQ(f.os.clockReadings, 1 + c.changes);
  }
}

}  // namespace
