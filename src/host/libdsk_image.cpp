/*
 * Decodes and rewrites floppy images through libdsk, which runs in a forked child so that a crash
 * or hang there comes back as a failure text. The image's bytes are staged as a file that libdsk
 * can open by name. When decoding, the sectors land in a region shared with the parent, mapped
 * before the fork, while geometry, notes and failure return as a small wire string that the parent
 * checks before it uses the region. When writing, the child changes its staged copy and hands the
 * whole new image back behind a one-letter verdict.
 */
#include "host/libdsk_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libdsk.h>
}

#include "host/isolated_call.h"

namespace host {

using platform::kMaxDecodedBytes;
using platform::kMaxSectorImageFile;

namespace {

constexpr char kWireMagic[8] = {'D', 'R', 'V', 'O', 'S', 'I', '1', 0};
// The writer of the wire format cuts to these two bounds and the reader refuses whatever exceeds
// them, so both sides must keep using the same constants.
constexpr size_t kMaxNotes = 64;
constexpr size_t kMaxNoteLength = 200;
constexpr size_t kSectorNotes = 8;  // sectors named one by one before a summary

std::string errorText(dsk_err_t e) {
  // libdsk's drivers report a file that ends too early as a failed system call.
  if (e == DSK_ERR_SYSERR) return "the file ends too early or cannot be read";
  const char* text = dsk_strerror(e);
  std::string out = text ? text : "unknown error";
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // Lower case and no closing full stop, because the callers set this text in brackets inside a
  // sentence of their own.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string where(uint32_t c, uint32_t h, uint32_t s) {
  return "cylinder " + std::to_string(c) + ", head " + std::to_string(h) + ", sector " +
         std::to_string(s);
}

/// The physical place of DOS sector `logical`.
void place(const SectorGeometry& g, uint32_t logical, uint32_t& c, uint32_t& h, uint32_t& s) {
  // Heads change before cylinders. With 2 heads and 9 sectors numbered from 1, logical 25 gives
  // track 2 and sector 25 % 9 + 1 = 8, so head 0 of cylinder 1. Heads and sectors are divisors and
  // must not be zero.
  const uint32_t track = logical / g.sectors;
  s = logical % g.sectors + g.firstSector;
  h = track % g.heads;
  c = track / g.heads;
}

void putU32(std::string& w, uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 0x0102 goes out as 02 01 00 00.
  for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putText(std::string& w, const std::string& text) {
  // Cut here because WireReader::text refuses a longer text, and with it the whole answer.
  std::string cut = text.substr(0, kMaxNoteLength);
  putU32(w, static_cast<uint32_t>(cut.size()));
  w += cut;
}

/// Reads the wire format with every length checked against what is left.
class WireReader {
 public:
  explicit WireReader(const std::string& w) : w_(w) {}
  bool u32(uint32_t& v) {
    // at_ never passes the size, so the subtraction cannot wrap; at_ + 4 > size would be the same
    // test with a sum that might.
    if (w_.size() - at_ < 4) return false;
    v = 0;
    // The step through uint8_t matters where char is signed: a byte of 0x80 or more would
    // otherwise spread ones over the higher bytes.
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(w_[at_ + i])} << (8 * i);
    at_ += 4;
    return true;
  }
  bool bytes(size_t n, std::string& out) {
    if (w_.size() - at_ < n) return false;
    out.assign(w_, at_, n);
    at_ += n;
    return true;
  }
  bool text(std::string& out) {
    uint32_t n = 0;
    if (!u32(n) || n > kMaxNoteLength || !bytes(n, out)) return false;
    // Notes end up in messages, so line breaks, escape codes and bytes beyond ASCII become
    // question marks.
    for (char& c : out) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    }
    return true;
  }
  bool atEnd() const { return at_ == w_.size(); }

 private:
  // Only a reference: the wire string must outlive the reader.
  const std::string& w_;
  size_t at_ = 0;
};

/// The image's bytes in a file of the child's own and a name under which
/// libdsk finds it: an anonymous memory file, or a file in the child's
/// private temporary folder. The descriptor stays open until the child
/// ends; -1 when the bytes cannot be staged.
int stageImage(const std::vector<uint8_t>& image, std::string& path) {
  int fd = ::memfd_create("dravento-image", 0);
  if (fd >= 0) {
    // This name means the descriptor of whichever process opens it, so it works only for libdsk
    // running in this same process.
    path = "/proc/self/fd/" + std::to_string(fd);
  } else {
    // runChild points TMPDIR at the call's private folder before the work starts, and that folder
    // is removed when the call ends.
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp ? tmp : "/tmp") + "/image";
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
  }
  size_t done = 0;
  while (done < image.size()) {
    ssize_t k = ::write(fd, image.data() + done, image.size() - done);
    if (k <= 0) return -1;
    done += static_cast<size_t>(k);
  }
  if (::access(path.c_str(), R_OK) != 0) return -1;  // no /proc: nothing to open by name
  return fd;
}

/// The whole of the file behind `fd`, at most `limit` bytes.
bool readBack(int fd, size_t limit, std::string& out) {
  char buffer[65536];
  // pread keeps its own position. The descriptor's offset still stands at the end of the staged
  // bytes, where a plain read would begin.
  for (off_t at = 0;;) {
    ssize_t k = ::pread(fd, buffer, sizeof buffer, at);
    if (k < 0) return false;
    if (k == 0) return true;
    if (out.size() + static_cast<size_t>(k) > limit) return false;
    out.append(buffer, static_cast<size_t>(k));
    at += k;
  }
}

}  // namespace

// Does the decoding in the calling process; decodeSectorImage is the way in that isolates it.
// Sectors go into the given region, or into a new one when none is given. On failure `ok` stays
// false and `failure` says why.
DecodedSectorImage decodeSectorImageInProcess(const std::string& path, platform::DiskImageKind kind,
                                              std::shared_ptr<SharedRegion> into) {
  DecodedSectorImage out;
  DSK_PDRIVER d = nullptr;
  dsk_err_t e = dsk_open(&d, path.c_str(), platform::sectorImageDriver(kind), nullptr);
  if (e != DSK_ERR_OK || !d) {
    out.failure = "libdsk does not take it (" + errorText(e) + ")";
    return out;
  }
  DSK_GEOMETRY g;
  std::memset(&g, 0, sizeof g);
  e = dsk_getgeom(d, &g);
  SectorGeometry& sg = out.geometry;
  if (e == DSK_ERR_OK) {
    sg.cylinders = g.dg_cylinders;
    sg.heads = g.dg_heads;
    sg.sectors = g.dg_sectors;
    // An oversized value becomes 0 instead of being narrowed: 4294967808 cut to 32 bits would pass
    // for 512.
    sg.sectorBytes = g.dg_secsize > 65536 ? 0 : static_cast<uint32_t>(g.dg_secsize);
    sg.firstSector = g.dg_secbase;
  }
  if (e != DSK_ERR_OK) {
    out.failure = "the layout of its disk cannot be worked out (" + errorText(e) + ")";
  } else if (!sg.plausible()) {
    out.failure = "its layout is not a floppy's (cylinders " + std::to_string(sg.cylinders) +
                  ", heads " + std::to_string(sg.heads) + ", sectors " +
                  std::to_string(sg.sectors) + " numbered from " + std::to_string(sg.firstSector) +
                  ", " + std::to_string(sg.sectorBytes) + " bytes each)";
  }
  if (!out.failure.empty()) {
    dsk_close(&d);
    return out;
  }

  if (!into) into = SharedRegion::create(kMaxDecodedBytes);
  // Checked before the first sector is copied, since the loop below writes at offsets worked out
  // from the geometry alone.
  if (!into || into->size() < sg.bytes()) {
    dsk_close(&d);
    out.failure = "there is no memory to decode it into";
    return out;
  }
  // Points at the bytes but shares ownership of the region, which therefore stays mapped as long
  // as somebody holds the sectors.
  out.sectors = std::shared_ptr<uint8_t>(into, into->data());
  uint8_t* const sectors = into->data();
  // dsk_pread is told no buffer length, so there is room to spare beyond one sector: 2048 bytes
  // for a sector of 512.
  std::vector<uint8_t> buffer(size_t{sg.sectorBytes} * 2 + 1024);
  const uint32_t total = sg.cylinders * sg.heads * sg.sectors;
  uint32_t missing = 0, faulty = 0;
  for (uint32_t logical = 0; logical < total; ++logical) {
    uint32_t c = 0, h = 0, s = 0;
    place(sg, logical, c, h, s);
    // Cleared each time, so that a read which fills only part of the buffer cannot pass off the
    // previous sector's bytes as its own.
    std::fill(buffer.begin(), buffer.end(), 0);
    e = dsk_pread(d, &g, buffer.data(), c, h, s);
    // A sector with a data error keeps the bytes that were read. One that fails otherwise is not
    // copied and stays zero in a fresh region.
    if (e == DSK_ERR_OK || e == DSK_ERR_DATAERR) {
      std::memcpy(sectors + size_t{logical} * sg.sectorBytes, buffer.data(), sg.sectorBytes);
    }
    if (e == DSK_ERR_OK) continue;
    bool dataError = e == DSK_ERR_DATAERR;
    uint32_t& count = dataError ? faulty : missing;
    // Tested before the count goes up, so the first eight bad sectors are named. With exactly
    // eight no summary follows; a ninth adds one that gives the total.
    if (missing + faulty < kSectorNotes) {
      out.notes.push_back(where(c, h, s) +
                          (dataError ? " has a data error in the image"
                                     : " is missing from the image (" + errorText(e) + ")"));
    }
    ++count;
  }
  if (missing + faulty > kSectorNotes) {
    out.notes.push_back(std::to_string(missing + faulty) + " of " + std::to_string(total) +
                        " sectors in all could not be read from the image");
  }
  dsk_close(&d);
  // Only sectors that gave no bytes count here. A disk whose every sector has a data error still
  // decodes, with notes.
  if (missing == total) {
    out.failure = "no sector of its disk can be read";
    out.sectors.reset();
    return out;
  }
  out.ok = true;
  return out;
}

// Leaves out the sectors themselves: they cross in the shared region, and a pointer would mean
// nothing in a string. Field order must match decodedFromWire.
std::string decodedToWire(const DecodedSectorImage& image) {
  std::string w(kWireMagic, sizeof kWireMagic);
  w += static_cast<char>(image.ok ? 1 : 0);
  const SectorGeometry& g = image.geometry;
  for (uint32_t v : {g.cylinders, g.heads, g.sectors, g.sectorBytes, g.firstSector}) putU32(w, v);
  size_t notes = std::min(image.notes.size(), kMaxNotes);
  putU32(w, static_cast<uint32_t>(notes));
  for (size_t i = 0; i < notes; ++i) putText(w, image.notes[i]);
  putText(w, image.failure);
  return w;
}

bool decodedFromWire(const std::string& wire, DecodedSectorImage& out) {
  out = DecodedSectorImage{};
  WireReader r(wire);
  std::string magic, flag;
  if (!r.bytes(sizeof kWireMagic, magic) || std::memcmp(magic.data(), kWireMagic, 8) != 0) {
    return false;
  }
  if (!r.bytes(1, flag) || (flag[0] != 0 && flag[0] != 1)) return false;
  SectorGeometry& g = out.geometry;
  uint32_t count = 0;
  // The count is bounded before the resize below, so a garbled answer cannot ask for a huge
  // vector.
  if (!r.u32(g.cylinders) || !r.u32(g.heads) || !r.u32(g.sectors) || !r.u32(g.sectorBytes) ||
      !r.u32(g.firstSector) || !r.u32(count) || count > kMaxNotes) {
    return false;
  }
  out.notes.resize(count);
  for (std::string& note : out.notes) {
    if (!r.text(note)) return false;
  }
  // Bytes left over after the last field make the answer invalid too.
  if (!r.text(out.failure) || !r.atEnd()) return false;
  out.ok = flag[0] == 1;
  // The flag must agree with the rest: success needs a plausible geometry that fits the shared
  // region and no failure text, and a failure needs a reason. Without the size test, readers going
  // by the geometry could run past the region's end.
  if (out.ok && (!g.plausible() || g.bytes() > kMaxDecodedBytes || !out.failure.empty())) {
    return false;
  }
  return out.ok || !out.failure.empty();
}

DecodedSectorImage decodeSectorImage(const std::vector<uint8_t>& image,
                                     platform::DiskImageKind kind, const IsolationLimits& limits) {
  DecodedSectorImage out;
  // Mapped before the fork, so that parent and child see the same pages; one made in the child
  // would be lost with it.
  std::shared_ptr<SharedRegion> region = SharedRegion::create(kMaxDecodedBytes);
  if (!region) {
    out.failure = "there is no memory to decode it into";
    return out;
  }
  IsolatedResult run = runIsolated(
      [&]() -> std::string {
        DecodedSectorImage decoded;
        std::string path;
        if (stageImage(image, path) < 0) {
          decoded.failure = "it cannot be handed to the decoder";
        } else {
          decoded = decodeSectorImageInProcess(path, kind, region);
        }
        return decodedToWire(decoded);
      },
      limits);
  if (run.status != IsolatedResult::Status::Done) {
    out.failure = isolationFailure(run);
    out.interrupted = run.status == IsolatedResult::Status::Interrupted;
  } else if (!decodedFromWire(run.output, out)) {
    // decodedFromWire may have filled some fields before it gave up, so they are dropped.
    out = DecodedSectorImage{};
    out.failure = "the decoder gave back nonsense";
  } else if (out.ok) {
    // The pointer the child set did not cross, so the parent attaches its own view of the region.
    out.sectors = std::shared_ptr<uint8_t>(region, region->data());
  }
  return out;
}

// Returns "" on success, else the reason, with `rewritten` left empty. The caller's image is never
// changed, as the child works on a staged copy.
std::string writeSectorImage(const std::vector<uint8_t>& image, platform::DiskImageKind kind,
                             const SectorGeometry& geometry,
                             const std::vector<LogicalSector>& sectors,
                             std::vector<uint8_t>& rewritten) {
  rewritten.clear();
  // The child answers "K" and the image's new bytes, or "E" and why not.
  IsolatedResult run = runIsolated([&]() -> std::string {
    std::string path;
    int staged = stageImage(image, path);
    if (staged < 0) return "Ethe image cannot be handed to the writer";
    DSK_PDRIVER d = nullptr;
    dsk_err_t e = dsk_open(&d, path.c_str(), platform::sectorImageDriver(kind), nullptr);
    if (e != DSK_ERR_OK || !d)
      return "Ethe image cannot be opened for writing (" + errorText(e) + ")";
    DSK_GEOMETRY g;
    std::memset(&g, 0, sizeof g);
    e = dsk_getgeom(d, &g);
    // Logical sector numbers are placed by the caller's geometry, so under any other layout they
    // would land on the wrong sectors.
    if (e != DSK_ERR_OK || g.dg_cylinders != geometry.cylinders || g.dg_heads != geometry.heads ||
        g.dg_sectors != geometry.sectors || g.dg_secsize != geometry.sectorBytes ||
        g.dg_secbase != geometry.firstSector) {
      dsk_close(&d);
      return "Ethe image's layout is not the one that was read";
    }
    for (const LogicalSector& sector : sectors) {
      uint32_t c = 0, h = 0, s = 0;
      // dsk_pwrite is given no length either; a shorter vector would be read past its end.
      if (sector.second.size() != geometry.sectorBytes) {
        dsk_close(&d);
        return "Ea sector of the wrong size";
      }
      place(geometry, sector.first, c, h, s);
      e = dsk_pwrite(d, &g, sector.second.data(), c, h, s);
      if (e != DSK_ERR_OK) {
        dsk_close(&d);
        return "E" + where(c, h, s) + " cannot be written (" + errorText(e) + ")";
      }
    }
    // Closed before reading back, and its result checked, because a driver may write out its
    // changes only on closing.
    e = dsk_close(&d);
    if (e != DSK_ERR_OK) return "Ethe image cannot be saved (" + errorText(e) + ")";
    std::string out = "K";
    if (!readBack(staged, kMaxSectorImageFile, out)) return "Ethe written image cannot be read";
    return out;
  });
  if (run.status != IsolatedResult::Status::Done) return isolationFailure(run);
  // Done only says that the child exited normally, so the verdict letter is checked as well,
  // emptiness first.
  if (run.output.empty() || (run.output[0] != 'K' && run.output[0] != 'E')) {
    return "the writer failed";
  }
  if (run.output[0] == 'E') {
    std::string why = run.output.substr(1, kMaxNoteLength);
    return why.empty() ? "the writer failed" : why;
  }
  rewritten.assign(run.output.begin() + 1, run.output.end());
  return "";
}

DecodedSectorImage LibdskCodec::decode(const std::vector<uint8_t>& image,
                                       platform::DiskImageKind kind) {
  return decodeSectorImage(image, kind);
}

platform::Status LibdskCodec::write(const std::vector<uint8_t>& image, platform::DiskImageKind kind,
                                    const SectorGeometry& geometry,
                                    const std::vector<LogicalSector>& sectors,
                                    std::vector<uint8_t>& rewritten) {
  std::string why = writeSectorImage(image, kind, geometry, sectors, rewritten);
  if (why.empty()) return platform::Status();
  return platform::Status(platform::Status::Code::Failed, why);
}

}  // namespace host
