#pragma once
// The decoder of hostile files in a process of its own (the program
// dravento-decoder, installed beside the others), started with the first
// request and kept for the next: the outside libraries that decode images
// and archives are never loaded into the programs, and a crash, a hang or
// a runaway allocation in them takes down only the decoder. The decoder
// holds no rights it does not need: once started it can open no file,
// start no program and reach no network (see src/decoder/sandbox.h); it is
// handed the bytes of each file as it asks for them.
//
// Each request has bounds: a time, the size of what comes back and (set
// on the process) the memory. A request that crashes the decoder or passes
// a bound fails, alone: the decoder is ended, and the next request starts
// a new one. Nothing is ever tried again. Ctrl-C ends a request at once
// (see setInterruptFlag).

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/decoder_wire.h"
#include "platform/decoder.h"

namespace host {

/// Bounds for the requests of one decoder process.
struct DecoderLimits {
  int timeoutMilliseconds = 10000;         // a sector image's decoding or writing
  int packedTimeoutMilliseconds = 120000;  // a packed file's listing or unpacking
  size_t maxOutputBytes = 16u << 20;       // the longest answer taken
  size_t maxMemoryBytes = 512u << 20;      // the decoder's address space (not under sanitizers)
};

/// The decoder program: $DRAVENTO_DECODER when set (for a program run from
/// its build folder), else dravento-decoder beside the running program,
/// else in the libexec/dravento folder beside its bin folder.
std::string decoderProgram();

class DecoderProcess : public platform::Decoder {
 public:
  /// A set `cancel` ends the request under way, and fails every later one,
  /// as a Ctrl-C does; a decoder with one does not look at the program's
  /// Ctrl-C (see setInterruptFlag), which readers side by side must not
  /// share. None: the program's Ctrl-C alone.
  explicit DecoderProcess(DecoderLimits limits = {}, const std::atomic<bool>* cancel = nullptr);
  ~DecoderProcess() override;
  DecoderProcess(const DecoderProcess&) = delete;
  DecoderProcess& operator=(const DecoderProcess&) = delete;

  platform::DecodedSectorImage decode(const std::vector<uint8_t>& image,
                                      platform::DiskImageKind kind) override;
  platform::Status write(const std::vector<uint8_t>& image, platform::DiskImageKind kind,
                         const platform::SectorGeometry& geometry,
                         const std::vector<platform::LogicalSector>& sectors,
                         std::vector<uint8_t>& rewritten) override;
  platform::PackedListing listPackedImages(platform::ByteSource& file, const std::string& name,
                                           size_t keepBytes,
                                           const platform::UnpackedImageSink& keep) override;
  platform::Status unpackImage(platform::ByteSource& file, const std::string& name,
                               const platform::PackedMember& member,
                               std::vector<uint8_t>& out) override;
  void unpackImages(platform::ByteSource& file, const std::string& name,
                    const std::vector<platform::PackedMember>& members, size_t keepBytes,
                    const platform::UnpackedImageSink& keep) override;
  platform::StreamWalk walkZipLocalHeaders(platform::ByteSource& archive, uint64_t start,
                                           size_t room) override;

  /// The decoder's process id while one runs, else -1.
  int pid() const { return pid_; }
  /// How many decoder processes were started.
  int starts() const { return starts_; }

 private:
  /// How a request ended.
  enum class Ending { Done, Crashed, TimedOut, TooMuchOutput, Interrupted, CannotStart, Nonsense };
  /// Sends `request` of `type` and waits for the result, answering the
  /// decoder's reads from `source` on the way.
  /// Images the decoder sends on the way go to `images`, as long as they
  /// come to at most `imageBytes` (and one more image).
  Ending call(wire::Frame type, const std::string& request, platform::ByteSource* source,
              int timeoutMilliseconds, std::string& result,
              const platform::UnpackedImageSink& images = {}, size_t imageBytes = 0);
  bool start();
  /// Ends the decoder and waits for it; its exit status, as waitpid gives it.
  int stop();
  /// The words for a failed request ("the decoder crashed on it", ...).
  static std::string failure(Ending ending);

  DecoderLimits limits_;
  const std::atomic<bool>* cancel_;
  std::shared_ptr<class SectorMemory> memory_;
  std::string received_;  // the last decoding's result, its memory kept for the next
  int pid_ = -1;
  int socket_ = -1;
  int starts_ = 0;
};

/// The flag that Ctrl-C sets (the program's break flag), or nullptr. A
/// request during which it turns true ends at once: the decoder is killed
/// and the request fails as stopped, the flag left set for the caller to
/// see. A flag that was set already when the request began (by a Ctrl-C
/// that nothing has answered yet) does not stop it, and is set again when
/// it ends.
void setInterruptFlag(std::atomic<bool>* flag);

}  // namespace host
