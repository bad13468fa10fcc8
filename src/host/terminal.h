#pragma once
// The terminal of the process: key input in raw mode, buffered screen
// output, the Ctrl-C break flag, and the terminal's modes put back on every
// way out (normal end, exit, SIGTERM, SIGHUP, SIGQUIT).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/screen_encoder.h"

namespace host {

/// What a process makes of its standard streams: a keyboard and a code page
/// 437 screen, or plain byte streams for a command that never prompts.
enum class TerminalUse { Keyboard, Streams };

/// Standard input, output and error as the programs' keyboard and screen.
/// One per process. With TerminalUse::Streams standard input is never put
/// in raw mode nor read (every key read finds the end of the input), and
/// output and errors go out as the bytes they are.
class Terminal {
 public:
  explicit Terminal(TerminalUse use = TerminalUse::Keyboard);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  /// The next key as a BIOS value, or none when standard input has ended.
  /// Screen output is flushed first. Ctrl-C arrives as the key 0x2E03.
  std::optional<uint16_t> readKey();

  /// Code page 437 text and ANSI sequences for the screen (buffered).
  bool write(std::string_view text);
  /// Data for the screen: every byte shows as its glyph (buffered).
  bool writeData(std::string_view data);
  /// Bytes for the terminal as they stand (sequences the platform makes).
  void writeRaw(std::string_view bytes);
  /// Sends the buffered screen output; false when the write failed.
  bool flush();
  /// Text for the error stream (after the screen output so far).
  bool writeError(std::string_view text);
  /// Data for the error stream, every byte as its glyph.
  bool writeErrorData(std::string_view data);

  /// Where SIGINT stores true from now on; nullptr: SIGINT ends the program.
  void setBreakFlag(std::atomic<bool>* flag);
  std::atomic<bool>* breakFlag() const;

  /// Flushes and puts the terminal back as it was found. Harmless twice.
  void restore();

  bool inputIsTerminal() const { return inputIsTerminal_; }

 private:
  void enterKeyMode();
  void leaveKeyMode();
  bool writeAll(int fd, std::string_view bytes);

  bool streams_ = false;
  bool inputIsTerminal_ = false;
  bool outputIsTerminal_ = false;
  bool endOfInput_ = false;
  bool attributesReset_ = false;
  platform::KeyDecoder decoder_;
  platform::ScreenEncoder screenEncoder_;
  platform::ScreenEncoder errorEncoder_;
  std::string buffer_;
};

}  // namespace host
