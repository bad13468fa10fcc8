/*
 * Turns the decoder's results into byte strings and back into structures. Each ...ToWire function
 * puts its fields through a Writer, and the matching ...FromWire takes them through a Reader in
 * the same order; the fields carry no tags, so both must change together. The reading side checks
 * a count before it sizes anything by it, and then whether the fields agree with one another. When
 * it returns false, the output may be partly filled and must not be used. The type and length of
 * the frame around a result are not handled here.
 */
#include "host/decoder_wire.h"

#include <algorithm>
#include <cstring>

namespace host::wire {

namespace {

using platform::DecodedSectorImage;
using platform::SectorGeometry;
using platform::Status;

// The note, note length and name limits hold on both sides: the writer cuts to them and the reader
// refuses more, so both programs must be built with the same values.
constexpr size_t kMostNotes = 64;
constexpr size_t kNoteLength = 200;
constexpr size_t kNameLength = 4096;
// Only the reader applies this one, as a ceiling on the room the caller gives.
constexpr size_t kMostMembers = 65536;

}  // namespace

Writer& Writer::u8(uint8_t v) {
  out_ += static_cast<char>(v);
  return *this;
}

// The low byte goes first: 0x1234 is written as 34 12. The wider writers are built on this one and
// keep that order.
Writer& Writer::u16(uint16_t v) {
  return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8));
}

Writer& Writer::u32(uint32_t v) {
  return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16));
}

Writer& Writer::u64(uint64_t v) {
  return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32));
}

// The length field holds 32 bits but all the bytes are appended, so `b` must be shorter than 4 GiB
// for the two to agree.
Writer& Writer::bytes(std::string_view b) {
  u32(static_cast<uint32_t>(b.size()));
  out_.append(b);
  return *this;
}

// The cut counts bytes, so it can fall inside a multibyte character.
Writer& Writer::text(const std::string& t, size_t most) {
  return bytes(std::string_view(t).substr(0, most));
}

// Comparing `n` with what is left, rather than adding it to at_, cannot overflow, and at_ never
// passes the end. The view given back points into the input and lives only as long as that does.
bool Reader::take(size_t n, std::string_view& out) {
  if (!ok_ || in_.size() - at_ < n) return ok_ = false;
  out = in_.substr(at_, n);
  at_ += n;
  return true;
}

bool Reader::u8(uint8_t& v) {
  std::string_view b;
  if (!take(1, b)) return false;
  v = static_cast<uint8_t>(b[0]);
  return true;
}

bool Reader::u16(uint16_t& v) {
  uint8_t lo = 0, hi = 0;
  if (!u8(lo) || !u8(hi)) return false;
  v = static_cast<uint16_t>(lo | (hi << 8));
  return true;
}

bool Reader::u32(uint32_t& v) {
  uint16_t lo = 0, hi = 0;
  if (!u16(lo) || !u16(hi)) return false;
  // Widened before the shift, since a uint16_t would become a signed int and a high bit would land
  // in its sign.
  v = lo | (uint32_t{hi} << 16);
  return true;
}

bool Reader::u64(uint64_t& v) {
  uint32_t lo = 0, hi = 0;
  if (!u32(lo) || !u32(hi)) return false;
  v = lo | (uint64_t{hi} << 32);
  return true;
}

bool Reader::bytes(std::string& out, size_t most) {
  uint32_t n = 0;
  std::string_view b;
  // The length is checked against both `most` and the bytes left before anything is copied, so a
  // false length of 4 GiB costs no memory. Too long a field also fails the reader for good, as its
  // bytes were not skipped.
  if (!u32(n) || n > most || !take(n, b)) return ok_ = false;
  out.assign(b);
  return true;
}

bool Reader::bytes(std::vector<uint8_t>& out, size_t most) {
  uint32_t n = 0;
  std::string_view b;
  if (!u32(n) || n > most || !take(n, b)) return ok_ = false;
  out.assign(b.begin(), b.end());
  return true;
}

bool Reader::text(std::string& out, size_t most, bool printable) {
  if (!bytes(out, most)) return false;
  if (printable) {
    for (char& c : out) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    }
  }
  return true;
}

std::string decodedToWire(const DecodedSectorImage& image) {
  Writer w;
  w.u8(image.ok ? 1 : 0);
  const SectorGeometry& g = image.geometry;
  for (uint32_t v : {g.cylinders, g.heads, g.sectors, g.sectorBytes, g.firstSector}) w.u32(v);
  const size_t notes = std::min(image.notes.size(), kMostNotes);
  w.u32(static_cast<uint32_t>(notes));
  for (size_t i = 0; i < notes; ++i) w.text(image.notes[i], kNoteLength);
  w.text(image.failure, kNoteLength);
  w.u32(static_cast<uint32_t>(image.size()));
  // take() gives a reference, so without the move the string would be copied.
  return std::move(w.take());
}

// No copy is made: the view holds only while the image keeps its sectors.
std::string_view sectorsOf(const DecodedSectorImage& image) {
  return std::string_view(reinterpret_cast<const char*>(image.data()), image.size());
}

bool decodedFromWire(std::string_view wire, DecodedSectorImage& out,
                     const std::function<std::shared_ptr<uint8_t>(size_t)>& allocate) {
  out = DecodedSectorImage{};
  Reader r(wire);
  uint8_t flag = 0;
  uint32_t count = 0;
  SectorGeometry& g = out.geometry;
  if (!r.u8(flag) || flag > 1 || !r.u32(g.cylinders) || !r.u32(g.heads) || !r.u32(g.sectors) ||
      !r.u32(g.sectorBytes) || !r.u32(g.firstSector) || !r.u32(count) || count > kMostNotes) {
    return false;
  }
  out.notes.resize(count);
  for (std::string& note : out.notes) {
    if (!r.text(note, kNoteLength)) return false;
  }
  uint32_t length = 0;
  if (!r.text(out.failure, kNoteLength) || !r.u32(length) || length > platform::kMaxDecodedBytes) {
    return false;
  }
  // Everything before the unread rest is metadata, so this is where the sectors begin. The rest
  // must be exactly the announced length, neither short nor with bytes to spare.
  const size_t metadata = wire.size() - r.left();
  if (r.left() != length) return false;
  out.ok = flag == 1;
  // A failure must give its reason and carry no sectors. For a success, ok is already set when the
  // checks below refuse it, so callers must go by the return value.
  if (!out.ok) return length == 0 && !out.failure.empty();
  if (!g.plausible() || g.bytes() != length || !out.failure.empty()) return false;
  // Memory is asked for last, once the layout and the length agree, so a refused result takes
  // none.
  out.sectors = allocate(length);
  if (!out.sectors) return false;
  std::memcpy(out.sectors.get(), wire.data() + metadata, length);
  return true;
}

std::string listingToWire(const platform::PackedListing& listing) {
  Writer w;
  w.u32(static_cast<uint32_t>(listing.images.size()));
  for (const platform::PackedMember& m : listing.images) {
    w.text(m.name, kNameLength).u32(static_cast<uint32_t>(m.index));
  }
  w.text(listing.refusal, kNoteLength).u8(listing.readFromStart ? 1 : 0);
  return std::move(w.take());
}

bool listingFromWire(std::string_view wire, platform::PackedListing& out) {
  out = platform::PackedListing{};
  Reader r(wire);
  uint32_t count = 0;
  if (!r.u32(count) || count > platform::kMaxPackedImages) return false;
  out.images.resize(count);
  for (platform::PackedMember& m : out.images) {
    uint32_t index = 0;
    // Names are kept byte for byte, control characters included, unlike the refusal, which is made
    // printable.
    if (!r.text(m.name, kNameLength, false) || !r.u32(index) ||
        index >= platform::kMaxPackedEntries) {
      return false;
    }
    m.index = index;
  }
  uint8_t fromStart = 0;
  if (!r.text(out.refusal, kNoteLength) || !r.u8(fromStart) || fromStart > 1 || !r.atEnd()) {
    return false;
  }
  out.readFromStart = fromStart == 1;
  // A refusal and a list of images exclude each other; both empty is a valid answer, a packed file
  // without images.
  return out.refusal.empty() || out.images.empty();
}

std::string unpackedToWire(const Status& status, const std::vector<uint8_t>& bytes) {
  Writer w;
  w.u8(static_cast<uint8_t>(status.code())).text(status.message(), kNoteLength).bytes(bytes);
  return std::move(w.take());
}

bool unpackedFromWire(std::string_view wire, Status& status, std::vector<uint8_t>& out) {
  Reader r(wire);
  uint8_t code = 0;
  std::string message;
  if (!r.u8(code) || !r.text(message, kNoteLength) ||
      !r.bytes(out, platform::kMaxPackedImageBytes) || !r.atEnd()) {
    return false;
  }
  using Code = Status::Code;
  // The byte can hold any value, so only these three codes are let through. Ok must come without a
  // message and the two failures with one; `out` has been filled by then, whatever the code.
  switch (static_cast<Code>(code)) {
    case Code::Ok:
      status = Status();
      return message.empty();
    case Code::Corrupt:
    case Code::TooLarge:
      status = Status(static_cast<Code>(code), message);
      return !message.empty();
    default:
      return false;
  }
}

std::string imageToWire(size_t index, const Status& status, const std::vector<uint8_t>& bytes) {
  Writer w;
  w.u32(static_cast<uint32_t>(index));
  return std::move(w.take()) + unpackedToWire(status, bytes);
}

bool imageFromWire(std::string_view wire, size_t& index, Status& status,
                   std::vector<uint8_t>& out) {
  Reader r(wire);
  uint32_t at = 0;
  if (!r.u32(at) || at >= platform::kMaxPackedEntries || wire.size() < 4) return false;
  index = at;
  // Skips the four bytes of the index that imageToWire puts in front; the rest is read as an
  // unpacked result.
  return unpackedFromWire(wire.substr(4), status, out);
}

std::string walkToWire(const platform::StreamWalk& walk) {
  Writer w;
  w.u8(static_cast<uint8_t>(walk.end)).u32(static_cast<uint32_t>(walk.headers));
  w.u32(static_cast<uint32_t>(walk.members.size()));
  for (const platform::StreamMember& m : walk.members) {
    w.text(m.name, kNameLength).u32(m.size).u16(m.date).u16(m.time);
  }
  return std::move(w.take());
}

bool walkFromWire(std::string_view wire, size_t room, platform::StreamWalk& out) {
  out = platform::StreamWalk{};
  Reader r(wire);
  uint8_t end = 0;
  uint32_t headers = 0, count = 0;
  // The check takes OutOfMemory as the highest end: one declared after it would be refused here.
  // The members may exceed neither the room nor the headers counted: with room for 10, 10 members
  // of 12 headers pass, but 6 of 5 do not.
  if (!r.u8(end) || end > static_cast<uint8_t>(platform::StreamWalk::End::OutOfMemory) ||
      !r.u32(headers) || !r.u32(count) || count > std::min(room, kMostMembers) || count > headers) {
    return false;
  }
  out.end = static_cast<platform::StreamWalk::End>(end);
  out.headers = headers;
  out.members.resize(count);
  for (platform::StreamMember& m : out.members) {
    if (!r.text(m.name, kNameLength, false) || !r.u32(m.size) || !r.u16(m.date) || !r.u16(m.time)) {
      return false;
    }
  }
  return r.atEnd();
}

std::string writtenToWire(const std::string& why, const std::vector<uint8_t>& rewritten) {
  Writer w;
  w.text(why, kNoteLength).bytes(rewritten);
  return std::move(w.take());
}

bool writtenFromWire(std::string_view wire, std::string& why, std::vector<uint8_t>& rewritten) {
  Reader r(wire);
  if (!r.text(why, kNoteLength) || !r.bytes(rewritten, platform::kMaxSectorImageFile) ||
      !r.atEnd()) {
    return false;
  }
  // Exactly one of the two must be there: new bytes without a reason, or a reason without bytes.
  return why.empty() ? !rewritten.empty() : rewritten.empty();
}

}  // namespace host::wire
