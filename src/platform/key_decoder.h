#pragma once
// Turns the bytes a terminal sends into PC keyboard values (scan code high,
// character code low), as the BIOS keyboard service returns them.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The value given for a key the PC keyboard has no code for (an unknown
/// escape sequence, a character outside code page 437): character 0 and a
/// scan code no caller knows, so line input rings the bell at it.
constexpr uint16_t kUnknownKey = 0xFF00;

/// How the bytes are to be read.
struct DecodeOptions {
  /// A line feed is Enter (input from a file or pipe) rather than Ctrl+Enter
  /// (a terminal in raw mode, where Enter sends a carriage return).
  bool lineFeedIsEnter = false;
};

/// The outcome of looking at the start of the pending bytes.
struct KeyStep {
  /// Bytes used; 0 means the bytes so far begin a longer sequence and more
  /// must come (or the caller must say that none will).
  size_t consumed = 0;
  /// The key, or none when the bytes were used up without giving one (a
  /// terminal report that is no key).
  std::optional<uint16_t> key;
};

/// Decodes the first key in `bytes`. `final` says that no more bytes follow
/// for now (the lone-Esc timeout ran out, or the input ended): whatever has
/// begun is then decided with what is there.
KeyStep decodeKey(std::string_view bytes, bool final, const DecodeOptions& options = {});

/// The PC keyboard value of a plain character of code page 437 (US layout
/// scan codes for ASCII; 0 as scan code for the rest).
uint16_t keyForCharacter(uint8_t c);

/// A queue of bytes in, keys out: push what the terminal sent, then take
/// keys until it needs more.
class KeyDecoder {
 public:
  explicit KeyDecoder(DecodeOptions options = {}) : options_(options) {}
  void push(std::string_view bytes) { pending_.append(bytes); }
  /// The next complete key, or none when more bytes are needed.
  std::optional<uint16_t> take() { return next(false); }
  /// As take(), but decides a begun sequence now (after the timeout).
  std::optional<uint16_t> takeFinal() { return next(true); }
  bool hasPending() const { return !pending_.empty(); }

 private:
  std::optional<uint16_t> next(bool final);
  DecodeOptions options_;
  std::string pending_;
};

}  // namespace platform
