/*
 * Lists the regular files of a ZIP archive from its local headers, without its central directory.
 * libarchive pulls the bytes through two callbacks that share one position in the source, and each
 * file header it finds becomes a member of the walk. The walk also records how it ended, so a
 * caller can tell a bad start from damage met later.
 */
#include "decoding/zip_stream.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_alias.h"

namespace decoding {

namespace {

using platform::StreamWalk;

/// The bytes of the archive from its start, as libarchive reads them.
struct Stream {
  platform::ByteSource& in;
  uint64_t place;
  // libarchive reads straight from this block, so it must stay in place until the next read.
  std::vector<unsigned char> block = std::vector<unsigned char>(16384);
};

// A return of 0 tells libarchive that the data have ended, -1 that reading failed.
la_ssize_t readBlock(struct archive* a, void* data, const void** block) {
  auto* s = static_cast<Stream*>(data);
  int64_t got = s->in.readAt(s->place, s->block.data(), s->block.size());
  if (got < 0) {
    archive_set_error(a, EIO, "the archive cannot be read");
    return -1;
  }
  s->place += static_cast<uint64_t>(got);
  *block = s->block.data();
  return static_cast<la_ssize_t>(got);
}

// Reports only what was really passed over: asked for 300 bytes with 100 left, it moves 100.
la_int64_t skipBytes(struct archive*, void* data, la_int64_t count) {
  auto* s = static_cast<Stream*>(data);
  const uint64_t size = s->in.size();
  const uint64_t left = size > s->place ? size - s->place : 0;
  const uint64_t moved = count < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(count), left);
  s->place += moved;
  return static_cast<la_int64_t>(moved);
}

platform::StreamMember memberOf(struct archive_entry* e) {
  platform::StreamMember m;
  const char* name = archive_entry_pathname(e);
  // The first call can give null when the name does not convert to the locale.
  if (!name) name = archive_entry_pathname_utf8(e);
  if (name) m.name = name;
  if (archive_entry_size_is_set(e)) {
    la_int64_t size = archive_entry_size(e);
    // Sizes past 32 bits are held at the largest value, not wrapped round.
    m.size = size < 0 ? 0 : size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  }
  platform::DosStamp stamp;
  if (archive_entry_mtime_is_set(e)) stamp = platform::dosStampFor(archive_entry_mtime(e));
  m.date = stamp.date;
  m.time = stamp.time;
  return m;
}

}  // namespace

StreamWalk walkZipLocalHeaders(platform::ByteSource& in, uint64_t start, size_t room) {
  StreamWalk walk;
  struct archive* a = archive_read_new();
  if (!a) {
    walk.end = StreamWalk::End::OutOfMemory;
    return walk;
  }
  archive_read_support_format_zip_streamable(a);
  Stream stream{in, start};
  archive_read_set_read_callback(a, readBlock);
  archive_read_set_skip_callback(a, skipBytes);
  archive_read_set_callback_data(a, &stream);
  if (archive_read_open1(a) != ARCHIVE_OK) {
    walk.end = StreamWalk::End::BadHeader;
  } else {
    for (;;) {
      struct archive_entry* e = nullptr;
      int r = archive_read_next_header(a, &e);
      if (r == ARCHIVE_EOF) break;
      // Warnings rank above this limit, and their entries are still used.
      if (r < ARCHIVE_WARN) {
        walk.end = walk.headers == 0 ? StreamWalk::End::BadHeader : StreamWalk::End::FoundBadHeader;
        break;
      }
      ++walk.headers;
      if (archive_entry_filetype(e) == AE_IFREG) {
        walk.members.push_back(memberOf(e));
        // Stopping here leaves walk.end as it was, just as the archive's normal end does.
        if (walk.members.size() >= room) break;
      }
      // The next header lies behind this member's data; if they cannot be passed, the member
      // already listed stays.
      if (archive_read_data_skip(a) < ARCHIVE_WARN) {
        walk.end = StreamWalk::End::FoundBadHeader;
        break;
      }
    }
  }
  archive_read_free(a);
  return walk;
}

}  // namespace decoding
