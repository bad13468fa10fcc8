#pragma once
// A fresh program on the scripted platform, for tests.

#include <memory>
#include <string>

#include "program/program.h"
#include "support/test_platform.h"

namespace testing_support {

/// A test platform and a program on it, with the catalogue tables allocated
/// for the default maxima.
struct ProgramFixture {
  platform::TestPlatform os;
  std::unique_ptr<program::Program> p;
  ProgramFixture();
  /// Shorthand for the recorded screen bytes, taken and cleared.
  std::string screen() { return os.takeScreen(); }
};

}  // namespace testing_support
