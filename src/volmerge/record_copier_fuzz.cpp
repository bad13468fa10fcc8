// Fuzz target: VOLMERGE's record copier. The first six bytes are the index
// shift, the rest a run of file records. Copied records keep their ARC bit,
// carry only blank or "C" markers, and copying the output again without a
// shift gives it back unchanged.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/byte_cursor.h"
#include "platform/byte_view.h"
#include "volmerge/record_copier.h"

namespace {

/// Copies file records from `bytes` until the input runs out.
std::string copyAll(const std::string& bytes, const volmerge::IndexShift& shift, size_t& records) {
  platform::ByteCursor reader(bytes);
  std::string sink;
  records = 0;
  while (volmerge::copyFile(reader, sink, shift).ok()) ++records;
  return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  volmerge::IndexShift shift;
  shift.volumes = platform::loadLe16(data);
  shift.files = platform::loadLe16(data + 2);
  shift.subdirs = platform::loadLe16(data + 4);
  const std::string input(reinterpret_cast<const char*>(data) + 6, size - 6);

  size_t copied = 0;
  const std::string output = copyAll(input, shift, copied);
  size_t recopied = 0;
  if (copyAll(output, volmerge::IndexShift{}, recopied) != output || recopied != copied)
    std::abort();

  // The shift touches only the volume index and the dir word.
  if (input.size() >= catalogue::kFileFieldsSize) {
    unsigned char fields[catalogue::kFileFieldsSize];
    std::memcpy(fields, input.data(), sizeof fields);
    volmerge::shiftFileFields(fields, shift);
    if (std::memcmp(fields, input.data(), 21) != 0) std::abort();
    if ((fields[22] & 0x80) != (static_cast<unsigned char>(input[22]) & 0x80)) std::abort();
  }

  // Walk the output: 25 bytes, then two markers each blank or "C" + line.
  size_t pos = 0;
  for (size_t r = 0; r < copied; ++r) {
    if (pos + catalogue::kFileFieldsSize > output.size()) std::abort();
    pos += catalogue::kFileFieldsSize;
    for (int text = 0; text < 2; ++text) {
      if (pos >= output.size()) std::abort();
      char marker = output[pos++];
      if (marker == 'C') {
        size_t end = output.find('\n', pos);
        if (end == std::string::npos) std::abort();
        pos = end + 1;
      } else if (marker != ' ') {
        std::abort();
      }
    }
  }
  return 0;
}
