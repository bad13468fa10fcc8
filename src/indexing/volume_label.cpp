#include "indexing/volume_label.h"

namespace indexing {

std::optional<std::string> readLabel(config::Program& p, const char* pattern) {
  std::optional<std::string> label = p.os.findVolumeLabel(pattern[0]);
  if (label) label->resize(11, ' ');
  return label;
}

}  // namespace indexing
