/*
 * Runs the keyboard and screen over the process's standard streams. The constructor installs the
 * signal handlers, saves the terminal's modes and switches to raw input; restore undoes this from
 * the destructor, while the exit hook and the handlers put back only the modes. Screen text
 * gathers in one buffer, which is sent when it grows large, before a key is awaited and before
 * error output, so the streams keep their order. The modes and the break flag are file-level
 * globals because signal handlers have no object to reach them through.
 */
#include "host/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace host {

namespace {

/// How long the rest of an escape sequence may take to arrive before an
/// Esc counts as a key of its own.
constexpr int kEscapeTimeoutMs = 50;
constexpr size_t kFlushThreshold = 8192;

// State the signal handlers read: plain data and lock-free atomics only.
termios g_savedModes;
termios g_outputModes;  // raw, with SIGINT on
termios g_keyModes;     // raw, Ctrl-C as a byte
volatile sig_atomic_t g_modesChanged = 0;
std::atomic<std::atomic<bool>*> g_breakFlag{nullptr};
bool g_handlersInstalled = false;

void restoreModes() {
  // Clearing the flag makes later calls do nothing, so the destructor, the exit hook and a handler
  // may each come here.
  if (g_modesChanged) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
    g_modesChanged = 0;
  }
}

// With a break flag set, Ctrl-C is only noted and the program goes on. Otherwise the modes are put
// back and the signal is raised again under its default action, so the parent process sees a death
// by signal.
void onInterrupt(int signal) {
  if (std::atomic<bool>* flag = g_breakFlag.load()) {
    flag->store(true);
    return;
  }
  restoreModes();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void onTermination(int signal) {
  restoreModes();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void installHandlers() {
  if (g_handlersInstalled) return;
  g_handlersInstalled = true;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes resume by themselves, but poll does not, which is why readKey
  // handles EINTR.
  action.sa_flags = SA_RESTART;
  action.sa_handler = onInterrupt;
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = onTermination;
  for (int s : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &action, nullptr);
  // A printer command that has gone away makes writes fail, not the program.
  ::signal(SIGPIPE, SIG_IGN);
  std::atexit(restoreModes);
}

}  // namespace

// Members are initialised in the order of their declaration, so inputIsTerminal_ must stay
// declared before decoder_, which uses it.
Terminal::Terminal(TerminalUse use)
    : streams_(use == TerminalUse::Streams),
      inputIsTerminal_(isatty(STDIN_FILENO) == 1),
      outputIsTerminal_(isatty(STDOUT_FILENO) == 1),
      decoder_(platform::DecodeOptions{!inputIsTerminal_}) {
  installHandlers();
  // This has to follow installHandlers, which sets SIGPIPE to be ignored. Returning here leaves
  // g_modesChanged at 0, so the mode switches do nothing.
  if (streams_) {
    // A reader that has gone away (| head) ends the command quietly, as it
    // ends every other filter.
    ::signal(SIGPIPE, SIG_DFL);
    endOfInput_ = true;
    return;
  }
  if (inputIsTerminal_ && tcgetattr(STDIN_FILENO, &g_savedModes) == 0) {
    termios raw = g_savedModes;
    // Without these translations Enter arrives as a plain carriage return, and Ctrl-S and Ctrl-Q
    // arrive as keys instead of pausing output.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | INPCK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG | NOFLSH;  // Ctrl-C while output runs: SIGINT, typed-ahead keys stay
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VINTR] = 3;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    g_outputModes = raw;
    g_keyModes = raw;
    g_keyModes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    // The flag is raised only once the modes are really set; until then there is nothing to put
    // back.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &g_outputModes) == 0) g_modesChanged = 1;
  }
}

Terminal::~Terminal() { restore(); }

void Terminal::restore() {
  // Colours the program set do not stay on in the user's shell.
  if (outputIsTerminal_ && screenEncoder_.usedAttributes() && !attributesReset_) {
    writeRaw("\x1b[0m");
    attributesReset_ = true;
  }
  std::string rest;
  screenEncoder_.finish(rest);
  buffer_ += rest;
  flush();
  restoreModes();
}

void Terminal::enterKeyMode() {
  if (g_modesChanged) tcsetattr(STDIN_FILENO, TCSANOW, &g_keyModes);
}

void Terminal::leaveKeyMode() {
  if (g_modesChanged) tcsetattr(STDIN_FILENO, TCSANOW, &g_outputModes);
}

void Terminal::setBreakFlag(std::atomic<bool>* flag) { g_breakFlag.store(flag); }

std::atomic<bool>* Terminal::breakFlag() const { return g_breakFlag.load(); }

std::optional<uint16_t> Terminal::readKey() {
  flush();
  // A key already decoded from an earlier read is handed out without switching modes or waiting.
  if (auto key = decoder_.take()) return key;
  enterKeyMode();
  std::optional<uint16_t> key;
  for (;;) {
    if (endOfInput_) {
      key = decoder_.takeFinal();
      break;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // Waits without limit when nothing is pending, but only 50 ms after the start of a sequence. A
    // lone Esc therefore comes out through takeFinal when the time runs out.
    int ready = ::poll(&input, 1, decoder_.hasPending() ? kEscapeTimeoutMs : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      endOfInput_ = true;
      continue;
    }
    if (ready == 0) {
      if ((key = decoder_.takeFinal())) break;
      continue;
    }
    char bytes[256];
    ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // End of input and read errors are treated alike: the next round takes what the decoder
      // still holds, and later calls no longer read.
      endOfInput_ = true;
      continue;
    }
    decoder_.push(std::string_view(bytes, static_cast<size_t>(n)));
    if ((key = decoder_.take())) break;
  }
  leaveKeyMode();
  return key;
}

bool Terminal::write(std::string_view text) {
  if (streams_) {
    buffer_.append(text);
  } else {
    screenEncoder_.encode(text, buffer_);
  }
  if (buffer_.size() >= kFlushThreshold) return flush();
  return true;
}

bool Terminal::writeData(std::string_view data) {
  screenEncoder_.encodeData(data, buffer_);
  if (buffer_.size() >= kFlushThreshold) return flush();
  return true;
}

void Terminal::writeRaw(std::string_view bytes) { buffer_.append(bytes); }

bool Terminal::writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t k = ::write(fd, bytes.data(), bytes.size());
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(k));
  }
  return true;
}

bool Terminal::flush() {
  if (buffer_.empty()) return true;
  bool ok = writeAll(STDOUT_FILENO, buffer_);
  // The buffer is emptied even when the write failed, so those bytes are not sent again.
  buffer_.clear();
  return ok;
}

bool Terminal::writeError(std::string_view text) {
  flush();
  if (streams_) return writeAll(STDERR_FILENO, text);
  std::string bytes;
  errorEncoder_.encode(text, bytes);
  return writeAll(STDERR_FILENO, bytes);
}

bool Terminal::writeErrorData(std::string_view data) {
  flush();
  std::string bytes;
  errorEncoder_.encodeData(data, bytes);
  return writeAll(STDERR_FILENO, bytes);
}

}  // namespace host
