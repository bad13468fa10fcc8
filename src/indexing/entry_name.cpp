/*
 * Cuts a file name at its first dot into the zero-terminated name and extension fields of a
 * catalogue entry.
 */
#include "indexing/entry_name.h"

#include <cstring>

namespace indexing {

void splitEntryName(const char* text, size_t length, catalogue::FileEntry& entry) {
  std::memset(entry.name, 0, sizeof entry.name);
  std::memset(entry.ext, 0, sizeof entry.ext);
  size_t end = 0;
  while (end < length && text[end] != '\0') ++end;
  size_t dot = 0;
  while (dot < end && text[dot] != '.') ++dot;
  // The last byte stays zero as the terminator. "A.B.C" gives the name "A" and the extension
  // "B.C".
  size_t nameLength = dot < sizeof entry.name - 1 ? dot : sizeof entry.name - 1;
  std::memcpy(entry.name, text, nameLength);
  if (dot < end) {
    size_t extLength = end - dot - 1;
    if (extLength > sizeof entry.ext - 1) extLength = sizeof entry.ext - 1;
    std::memcpy(entry.ext, text + dot + 1, extLength);
  }
}

}  // namespace indexing
