/*
 * Brings a disk's label to a fixed width and reports a pending break once.
 */
#include "indexing/volume_label.h"

#include <cstring>

#include "catalogue/text_lines.h"
#include "program/program.h"

namespace indexing {

std::optional<std::string> readLabel(program::Program& p, const char* pattern) {
  if (!pattern || !pattern[0]) return std::nullopt;
  std::optional<std::string> found = p.os.findVolumeLabel(pattern[0]);
  if (!found) return std::nullopt;
  char text[12] = {};
  // At most 11 bytes enter the zeroed 12-byte buffer, so the text stays terminated: "TOO LONG A
  // LABEL" becomes "TOO LONG A ".
  std::memcpy(text, found->data(), found->size() < 11 ? found->size() : 11);
  catalogue::cutAtLineEnd(text);
  std::string label(text);
  label.resize(11, ' ');
  return label;
}

bool readInterrupted(program::Program& p) {
  if (!p.breakFlag.load()) return false;
  p.breakFlag.store(false);
  p.con.printf("\n*** Command aborted ***\n");
  return true;
}

}  // namespace indexing
