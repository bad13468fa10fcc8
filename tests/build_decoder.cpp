// Each test program decodes through the decoder process of its own build
// (see host::decoderProgram), unless DRAVENTO_DECODER names another. Linked
// into every test program by itself, not through the test support library,
// so that it is always there.

#include <cstdlib>

namespace {

struct BuildDecoder {
  BuildDecoder() { ::setenv("DRAVENTO_DECODER", DRAVENTO_BUILD_DECODER, 0); }
} g_buildDecoder;

}  // namespace
