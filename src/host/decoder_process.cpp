/*
 * Has disk images and packed files decoded by a child process, over a socket pair that carries
 * frames of a kind byte, a 32-bit length and a payload. The public methods pack a request, pass it
 * to call() and unpack the result; call() starts the child if none runs, answers its reads from
 * the ByteSource and hands on images as they come. The child is kept for the next request after a
 * proper answer and killed after a bad one, so that no leftover bytes are taken for a later
 * answer. Nothing here locks the socket, so requests to one object must not overlap.
 */
#include "host/decoder_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

extern char** environ;

namespace host {

namespace {

using platform::Status;

// Only pointed to: the flag must live as long as it is set here.
std::atomic<std::atomic<bool>*> interruptFlag{nullptr};

/// How often a wait looks at the interrupt flags, in case the signal that
/// set one came before the wait began.
constexpr int kInterruptPollMs = 100;

// The monotonic clock, so that setting the system's time does not move a deadline.
long long nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

bool executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

/// The folder of the running program.
std::string ownFolder() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero; its return value is the length.
  std::string self(path, static_cast<size_t>(n));
  size_t slash = self.find_last_of('/');
  return slash == std::string::npos ? "" : self.substr(0, slash);
}

/// A ByteSource as the decoder's reads reach it: at most kMostRead bytes.
std::string answerRead(platform::ByteSource* source, const std::string& request) {
  wire::Reader r(request);
  uint64_t offset = 0;
  uint32_t length = 0;
  wire::Writer w;
  std::string bytes;
  // Offset and length come from the decoder, so the length is checked before memory is taken for
  // it. A request that does not fit is answered with a 0 byte and no data, and the conversation
  // goes on.
  if (!source || !r.u64(offset) || !r.u32(length) || !r.atEnd() || length > wire::kMostRead) {
    w.u8(0).bytes(std::string_view());
    return std::move(w.take());
  }
  bytes.resize(length);
  int64_t got = source->readAt(offset, bytes.data(), length);
  if (got < 0) {
    w.u8(0).bytes(std::string_view());
  } else {
    // A read may come short; the answer then holds just the bytes that were got.
    bytes.resize(static_cast<size_t>(got));
    w.u8(1).bytes(bytes);
  }
  return std::move(w.take());
}

}  // namespace

/// Memory for decoded sectors, kept for the next image once the medium of
/// one lets its memory go: touching a floppy's worth of fresh memory costs
/// about as much as decoding it.
class SectorMemory : public std::enable_shared_from_this<SectorMemory> {
 public:
  /// Room for the largest disk; none when there is no memory for it.
  std::shared_ptr<uint8_t> take() {
    std::unique_ptr<uint8_t[]> block;
    {
      std::lock_guard<std::mutex> hold(guard_);
      if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    // Allocated outside the lock, so that other threads can give blocks back meanwhile. Neither a
    // new block nor a spare one is cleared.
    if (!block) block.reset(new (std::nothrow) uint8_t[platform::kMaxDecodedBytes]);
    if (!block) return nullptr;
    // Decoded sectors may outlive the DecoderProcess. The weak pointer lets their block go back to
    // the pool while that exists, and be deleted once it is gone.
    std::weak_ptr<SectorMemory> home = weak_from_this();
    return std::shared_ptr<uint8_t>(block.release(), [home](uint8_t* p) {
      if (std::shared_ptr<SectorMemory> pool = home.lock()) {
        pool->give(p);
      } else {
        delete[] p;
      }
    });
  }

 private:
  // Spare blocks have the full size of kMaxDecodedBytes, so few are kept; one given back when two
  // are waiting is deleted.
  static constexpr size_t kKept = 2;
  void give(uint8_t* p) {
    std::lock_guard<std::mutex> hold(guard_);
    if (spare_.size() < kKept) {
      spare_.emplace_back(p);
    } else {
      delete[] p;
    }
  }
  std::mutex guard_;
  std::vector<std::unique_ptr<uint8_t[]>> spare_;
};

// A null pointer ends the watching.
void setInterruptFlag(std::atomic<bool>* flag) { interruptFlag.store(flag); }

// The environment variable wins and is not checked, so a wrong path shows only when the start
// fails. Otherwise, for a program in /opt/x/bin, the decoder is looked for there and then in
// /opt/x/libexec/dravento.
std::string decoderProgram() {
  if (const char* given = std::getenv("DRAVENTO_DECODER"); given && *given) return given;
  const std::string folder = ownFolder();
  if (folder.empty()) return "";
  for (const std::string& candidate :
       {folder + "/dravento-decoder", folder + "/../libexec/dravento/dravento-decoder"}) {
    if (executable(candidate)) return candidate;
  }
  return "";
}

// `cancel` is not owned and must outlive this object. The pool has to be held by a shared_ptr,
// because take() asks it for a weak pointer to itself.
DecoderProcess::DecoderProcess(DecoderLimits limits, const std::atomic<bool>* cancel)
    : limits_(limits), cancel_(cancel), memory_(std::make_shared<SectorMemory>()) {}

DecoderProcess::~DecoderProcess() { stop(); }

// Sets the socket, the process id and the start count only on success; a failed start leaves no
// descriptor open.
bool DecoderProcess::start() {
  const std::string program = decoderProgram();
  if (program.empty()) return false;
  int ends[2];
  // Close-on-exec keeps both ends out of programs started elsewhere in the process. The decoder
  // keeps just the copies made as its standard input and output.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The decoder starts with no signal blocked and every signal as the
  // system has it; it sets its own.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::string memory = "--memory=" + std::to_string(limits_.maxMemoryBytes);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--serve"),
                  const_cast<char*>(memory.c_str()), nullptr};
  pid_t child = -1;
  int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  // Our copy of the decoder's end is closed by now. Were it open, recv would not report the end of
  // the stream when the decoder dies.
  if (spawned != 0) {
    ::close(ends[0]);
    return false;
  }
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  // The socket no longer blocks, so waiting is done in poll, in short turns between which the
  // flags and the deadline are looked at.
  socket_ = ends[0];
  pid_ = child;
  ++starts_;
  return true;
}

// Returns the wait status, from which call() learns how the decoder died, or 0 when none was
// running. A decoder already dead keeps its own status, as the kill comes too late to change it.
int DecoderProcess::stop() {
  if (pid_ < 0) return 0;
  ::close(socket_);
  socket_ = -1;
  ::kill(pid_, SIGKILL);
  int status = 0;
  // A signal can break off the wait; giving up then would leave the dead process unreaped.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return status;
}

// `result` is filled only for Ending::Done and empty otherwise. Images already handed to `images`
// are not taken back when the request fails later.
DecoderProcess::Ending DecoderProcess::call(wire::Frame type, const std::string& request,
                                            platform::ByteSource* source, int timeoutMilliseconds,
                                            std::string& result,
                                            const platform::UnpackedImageSink& images,
                                            size_t imageBytes) {
  result.clear();
  // Checked before anything is sent, so a decoder that is running stays usable.
  if (cancel_ && cancel_->load()) return Ending::Interrupted;
  if (pid_ < 0 && !start()) return Ending::CannotStart;
  // Only a Ctrl-C pressed while the request runs stops it; one pressed
  // before is kept for whoever asks the flag next.
  // A decoder with a flag of its own answers that one alone.
  std::atomic<bool>* flag = cancel_ ? nullptr : interruptFlag.load();
  const bool pending = flag && flag->exchange(false);
  // One deadline for the whole request, with its reads and images, not for each wait.
  const long long deadline = nowMs() + timeoutMilliseconds;

  Ending ending = Ending::Done;
  // Sends `bytes` whole, unless the request has ended meanwhile.
  auto send = [&](std::string_view bytes) {
    while (!bytes.empty() && ending == Ending::Done) {
      // Without MSG_NOSIGNAL, writing to a decoder that has died would raise SIGPIPE in this
      // process; so it is an error and counts as a crash.
      ssize_t k = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (k > 0) {
        bytes.remove_prefix(static_cast<size_t>(k));
      } else if (k < 0 && errno != EAGAIN && errno != EINTR) {
        ending = Ending::Crashed;
      } else {
        pollfd out{socket_, POLLOUT, 0};
        ::poll(&out, 1, kInterruptPollMs);
      }
      // Looked at after each piece, even when bytes moved, so a decoder that keeps trickling data
      // is stopped as well.
      if ((flag && flag->load()) || (cancel_ && cancel_->load())) ending = Ending::Interrupted;
      if (nowMs() >= deadline) ending = Ending::TimedOut;
    }
  };
  auto receive = [&](char* into, size_t n) {
    while (n > 0 && ending == Ending::Done) {
      ssize_t k = ::recv(socket_, into, n, 0);
      if (k > 0) {
        into += k;
        n -= static_cast<size_t>(k);
      } else if (k == 0 || (errno != EAGAIN && errno != EINTR)) {
        ending = Ending::Crashed;
      } else {
        pollfd in{socket_, POLLIN, 0};
        ::poll(&in, 1, kInterruptPollMs);
      }
      if ((flag && flag->load()) || (cancel_ && cancel_->load())) ending = Ending::Interrupted;
      if (nowMs() >= deadline) ending = Ending::TimedOut;
    }
  };
  auto frame = [&](uint8_t kind, std::string_view payload) {
    wire::Writer head;
    head.u8(kind).u32(static_cast<uint32_t>(payload.size()));
    send(head.take());
    send(payload);
  };

  frame(type, request);
  size_t imageSeen = 0;  // bytes of the images sent on the way
  while (ending == Ending::Done) {
    char head[5];
    receive(head, sizeof head);
    if (ending != Ending::Done) break;
    uint32_t length = 0;
    wire::Reader r(std::string_view(head + 1, 4));
    r.u32(length);
    const uint8_t kind = static_cast<uint8_t>(head[0]);
    // An image is accepted only when the caller gave a sink for it.
    if (kind != wire::kResult && kind != wire::kRead && (kind != wire::kImage || !images)) {
      ending = Ending::Nonsense;
      break;
    }
    // The length is the decoder's word, so it is checked before a buffer of that size is made.
    if (length > limits_.maxOutputBytes) {
      ending = Ending::TooMuchOutput;
      break;
    }
    if (kind == wire::kResult) {
      result.resize(length);
      receive(result.data(), length);
      break;
    }
    std::string payload(length, '\0');
    receive(payload.data(), length);
    if (ending != Ending::Done) break;
    if (kind == wire::kImage) {
      size_t index = 0;
      Status status;
      std::vector<uint8_t> bytes;
      if (!wire::imageFromWire(payload, index, status, bytes)) {
        ending = Ending::Nonsense;
        break;
      }
      // Tests the images before this one, so the one that crosses the limit is still handed on.
      // With a limit of 100 and images of 60, 60 and 10 bytes, the third is refused, at 120.
      if (imageSeen > imageBytes) {
        ending = Ending::TooMuchOutput;
        break;
      }
      imageSeen += bytes.size();
      images(index, status, std::move(bytes));
      continue;
    }
    // A read request: the answer goes back as a data frame, and the loop waits for the next frame.
    frame(wire::kData, answerRead(source, payload));
  }
  // The stream may have stopped in the middle of a frame, so the decoder cannot be used again; the
  // next call starts a new one.
  if (ending != Ending::Done) {
    const int status = stop();
    // SIGXCPU is the signal for used-up processor time. On the socket it looks like a crash, but
    // it is reported as a time-out.
    if (ending == Ending::Crashed && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
      ending = Ending::TimedOut;
    }
    result.clear();
  }
  // Puts back the Ctrl-C that was taken away at the start. After an interruption the flag is still
  // set, since it was only read.
  if (pending && ending != Ending::Interrupted) flag->store(true);
  return ending;
}

// The callers put these after a text of their own, as in "the packed file cannot be read: the
// decoder crashed on it".
std::string DecoderProcess::failure(Ending ending) {
  switch (ending) {
    case Ending::Done:
      return "";
    case Ending::Crashed:
      return "the decoder crashed on it";
    case Ending::TimedOut:
      return "the decoder did not finish in time";
    case Ending::TooMuchOutput:
      return "the decoder gave back too much";
    case Ending::Interrupted:
      return "the decoding was stopped";
    case Ending::Nonsense:
      return "the decoder gave back nonsense";
    case Ending::CannotStart:
      break;
  }
  return "the decoder could not be run";
}

// The whole image travels in the request, so no source is given, and a read by the decoder would
// be answered as failed.
platform::DecodedSectorImage DecoderProcess::decode(const std::vector<uint8_t>& image,
                                                    platform::DiskImageKind kind) {
  platform::DecodedSectorImage out;
  wire::Writer w;
  w.u8(static_cast<uint8_t>(kind)).bytes(image);
  Ending ending = call(wire::kDecode, w.take(), nullptr, limits_.timeoutMilliseconds, received_);
  // The size asked for is ignored, as a block from the pool has room for kMaxDecodedBytes.
  if (ending == Ending::Done &&
      !wire::decodedFromWire(received_, out, [this](size_t) { return memory_->take(); })) {
    // To call() this was a proper answer, so the decoder still runs and has to be stopped here.
    // The other requests do the same with a result they cannot unpack.
    stop();
    ending = Ending::Nonsense;
  }
  if (ending != Ending::Done) {
    // Unpacking may have filled part of `out` before it failed.
    out = platform::DecodedSectorImage{};
    out.failure = failure(ending);
    out.interrupted = ending == Ending::Interrupted;
  }
  return out;
}

// The order of the fields is the request's format: kind, five geometry values, sector count, each
// sector's number and bytes, then the image. `rewritten` is left empty unless the write succeeded.
Status DecoderProcess::write(const std::vector<uint8_t>& image, platform::DiskImageKind kind,
                             const platform::SectorGeometry& geometry,
                             const std::vector<platform::LogicalSector>& sectors,
                             std::vector<uint8_t>& rewritten) {
  rewritten.clear();
  wire::Writer w;
  w.u8(static_cast<uint8_t>(kind));
  for (uint32_t v : {geometry.cylinders, geometry.heads, geometry.sectors, geometry.sectorBytes,
                     geometry.firstSector}) {
    w.u32(v);
  }
  w.u32(static_cast<uint32_t>(sectors.size()));
  for (const platform::LogicalSector& s : sectors) w.u32(s.first).bytes(s.second);
  w.bytes(image);
  std::string result, why;
  Ending ending = call(wire::kWrite, w.take(), nullptr, limits_.timeoutMilliseconds, result);
  if (ending == Ending::Done && !wire::writtenFromWire(result, why, rewritten)) {
    stop();
    ending = Ending::Nonsense;
  }
  if (ending != Ending::Done) why = failure(ending);
  // `why` holds either the reason that came with the result or the text for a failed call; empty
  // means success.
  if (why.empty()) return Status();
  rewritten.clear();
  return Status(Status::Code::Failed, why);
}

platform::PackedListing DecoderProcess::listPackedImages(platform::ByteSource& file,
                                                         const std::string& name, size_t keepBytes,
                                                         const platform::UnpackedImageSink& keep) {
  platform::PackedListing listing;
  wire::Writer w;
  // Without a sink 0 is sent as the room for images, and call() would take an image frame for
  // nonsense.
  w.bytes(name).u64(file.size()).u64(keep ? keepBytes : 0);
  std::string result;
  Ending ending = call(wire::kList, w.take(), &file, limits_.packedTimeoutMilliseconds, result,
                       keep, keepBytes);
  if (ending == Ending::Done && !wire::listingFromWire(result, listing)) {
    stop();
    ending = Ending::Nonsense;
  }
  if (ending != Ending::Done) {
    listing = platform::PackedListing{};
    listing.refusal = "the packed file cannot be read: " + failure(ending);
  }
  return listing;
}

Status DecoderProcess::unpackImage(platform::ByteSource& file, const std::string& name,
                                   const platform::PackedMember& member,
                                   std::vector<uint8_t>& out) {
  out.clear();
  wire::Writer w;
  w.bytes(name).u64(file.size()).bytes(member.name).u32(static_cast<uint32_t>(member.index));
  std::string result;
  Ending ending = call(wire::kUnpack, w.take(), &file, limits_.packedTimeoutMilliseconds, result);
  Status status;
  if (ending == Ending::Done && !wire::unpackedFromWire(result, status, out)) {
    stop();
    ending = Ending::Nonsense;
  }
  // The decoder may have answered properly that the image is bad; that status is passed on as it
  // is, and the decoder keeps running.
  if (ending == Ending::Done) return status;
  out.clear();
  return Status(Status::Code::Corrupt, "the image cannot be unpacked: " + failure(ending));
}

// Calls `keep` for images as they arrive. If the decoder fails, the members that had not come get
// a call with the failure and no bytes; after a proper end, a member that was not sent gets no
// call.
void DecoderProcess::unpackImages(platform::ByteSource& file, const std::string& name,
                                  const std::vector<platform::PackedMember>& members,
                                  size_t keepBytes, const platform::UnpackedImageSink& keep) {
  if (members.empty()) return;
  wire::Writer w;
  w.bytes(name).u64(file.size()).u64(keepBytes).u32(static_cast<uint32_t>(members.size()));
  for (const platform::PackedMember& m : members) {
    w.bytes(m.name).u32(static_cast<uint32_t>(m.index));
  }
  std::string result;
  // Goes by the members' own index, not by their position in `members`, so an index must be below
  // kMaxPackedEntries.
  std::vector<bool> came(platform::kMaxPackedEntries);
  auto got = [&](size_t index, const Status& status, std::vector<uint8_t>&& bytes) {
    came[index] = true;
    keep(index, status, std::move(bytes));
  };
  Ending ending = call(wire::kUnpackMany, w.take(), &file, limits_.packedTimeoutMilliseconds,
                       result, got, keepBytes);
  // The images are the whole answer here, and the result frame only marks the end, so it must be
  // empty.
  if (ending == Ending::Done && !result.empty()) {
    stop();
    ending = Ending::Nonsense;
  }
  if (ending == Ending::Done) return;
  // What did not come fails as the decoder did.
  const Status why(Status::Code::Corrupt, "the image cannot be unpacked: " + failure(ending));
  for (const platform::PackedMember& m : members) {
    if (!came[m.index]) keep(m.index, why, {});
  }
}

platform::StreamWalk DecoderProcess::walkZipLocalHeaders(platform::ByteSource& archive,
                                                         uint64_t start, size_t room) {
  platform::StreamWalk walk;
  wire::Writer w;
  // At most 65536 is asked for at a time: a room of 100000 is sent as 65536, while a smaller one
  // goes as it is.
  w.u64(archive.size()).u64(start).u32(static_cast<uint32_t>(std::min<size_t>(room, 65536)));
  std::string result;
  Ending ending =
      call(wire::kZipWalk, w.take(), &archive, limits_.packedTimeoutMilliseconds, result);
  if (ending == Ending::Done && !wire::walkFromWire(result, room, walk)) {
    stop();
    ending = Ending::Nonsense;
  }
  if (ending != Ending::Done) {
    // A failed call is reported as a bad header with an otherwise fresh walk; the reason is not
    // passed on.
    walk = platform::StreamWalk{};
    walk.end = platform::StreamWalk::End::BadHeader;
  }
  return walk;
}

}  // namespace host
