#pragma once
// What the programs write to the screen, made fit for a UTF-8 terminal:
// code page 437 text becomes UTF-8, the ANSI sequences the programs use
// pass, and nothing else reaches the terminal as a control sequence. Data
// (names, comments, file lines) comes by a path of its own on which no byte
// acts: each control byte shows as its glyph, as on the PC's screen.

#include <string>
#include <string_view>

namespace platform {

/// Converts screen output piece by piece; a sequence split between two
/// writes is held back until it is complete.
class ScreenEncoder {
 public:
  /// Appends the terminal's bytes for the program's text `data` to `out`.
  void encode(std::string_view data, std::string& out);
  /// Appends the terminal's bytes for data: every byte as its glyph (a
  /// sequence the program left open is shown as text first).
  void encodeData(std::string_view data, std::string& out);
  /// Ends a sequence left open (it is shown as text).
  void finish(std::string& out);
  /// True once a colour or attribute sequence has passed.
  bool usedAttributes() const { return usedAttributes_; }

 private:
  void flushSequence(std::string& out);
  std::string sequence_;  // an escape sequence begun but not complete
  bool usedAttributes_ = false;
};

}  // namespace platform
