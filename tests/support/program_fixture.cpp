/*
 * Builds a program on the test platform, then sizes its catalogue from its configuration.
 */
#include "support/program_fixture.h"

namespace testing_support {

ProgramFixture::ProgramFixture() : p(std::make_unique<program::Program>(os)) {
  catalogue::allocateCatalogue(p->cat, p->cfg.maxFiles, p->cfg.maxDisks, p->cfg.maxSubdirs);
}

}  // namespace testing_support
