#include "indexing/zip_lzh_members.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "indexing/archive_source.h"
#include "indexing/member_append.h"
#include "indexing/member_names.h"
#include "media/dos_alias.h"
#include "platform/cp437.h"
#include "platform/posix/utf8_locale.h"

namespace indexing {

namespace {

constexpr char kBell = 7;

la_ssize_t readBlock(struct archive*, void* source, const void** block) {
  return static_cast<la_ssize_t>(static_cast<ArchiveSource*>(source)->read(block));
}
la_int64_t skipBytes(struct archive*, void* source, la_int64_t count) {
  return static_cast<ArchiveSource*>(source)->skip(count);
}
la_int64_t seekTo(struct archive*, void* source, la_int64_t offset, int whence) {
  return static_cast<ArchiveSource*>(source)->seek(offset, whence);
}

/// The bytes of a text in which each character stands for one byte (LZH
/// names are read as ISO-8859-1 to keep them as stored).
std::string latin1Bytes(const std::string& utf8) {
  std::string bytes;
  std::string_view rest = utf8;
  while (!rest.empty()) {
    platform::Utf8Step step = platform::decodeUtf8(rest);
    if (step.length == 0) break;
    bytes.push_back(step.character && *step.character < 0x100 ? static_cast<char>(*step.character)
                                                              : '_');
    rest.remove_prefix(step.length);
  }
  return bytes;
}

/// The name as stored: raw bytes for LZH and for ZIP names without the
/// UTF-8 flag, UTF-8 for ZIP names with it.
std::string storedName(struct archive_entry* e, ArchiveKind kind) {
  const char* name = archive_entry_pathname(e);
  if (!name) name = archive_entry_pathname_utf8(e);
  if (!name) return "";
  std::string text = std::string(withoutArchivePath(name));
  return kind == ArchiveKind::Lzh ? latin1Bytes(text) : text;
}

FoundMember memberOf(struct archive_entry* e, ArchiveKind kind) {
  FoundMember m;
  m.name = storedName(e, kind);
  if (archive_entry_size_is_set(e)) {
    la_int64_t size = archive_entry_size(e);
    m.size = size < 0 ? 0 : size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  }
  media::DosStamp stamp;
  if (archive_entry_mtime_is_set(e)) stamp = media::dosStampFor(archive_entry_mtime(e));
  m.date = stamp.date;
  m.time = stamp.time;
  return m;
}

/// Reads the headers into `members`; how the walk ended.
WalkEnd walk(struct archive* a, ArchiveKind kind, size_t room, std::vector<FoundMember>& members) {
  if (archive_read_open1(a) != ARCHIVE_OK) return WalkEnd::BadHeader;
  for (size_t headers = 0;; ++headers) {
    struct archive_entry* e = nullptr;
    int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_EOF) return WalkEnd::Complete;
    if (r < ARCHIVE_WARN) return headers == 0 ? WalkEnd::BadHeader : WalkEnd::FoundBadHeader;
    if (archive_entry_filetype(e) != AE_IFDIR) {
      members.push_back(memberOf(e, kind));
      if (members.size() >= room) return WalkEnd::Complete;
    }
    if (archive_read_data_skip(a) < ARCHIVE_WARN) return WalkEnd::FoundBadHeader;
  }
}

/// How the headers are read: through a ZIP archive's central directory when
/// it can be found (the listing ZIP tools give), else one local header after
/// the other; or as LZH.
enum class Reader { Zip, ZipLocalHeaders, Lzh };

/// Gathers the members with a fresh libarchive reader over `source`, read
/// from its start; how the walk ended, or none when the reader could not be
/// made.
std::optional<WalkEnd> readMembers(ArchiveSource& source, Reader reader, size_t room,
                                   std::vector<FoundMember>& members) {
  if (!source.open()) return WalkEnd::BadHeader;
  // In the C locale libarchive drops a name with a byte above 127.
  platform::ThreadUtf8Locale utf8;
  struct archive* a = archive_read_new();
  if (!a) return std::nullopt;
  switch (reader) {
    case Reader::Zip:
      archive_read_support_format_zip(a);
      break;
    case Reader::ZipLocalHeaders:
      archive_read_support_format_zip_streamable(a);
      break;
    case Reader::Lzh:
      archive_read_support_format_lha(a);
      archive_read_set_options(a, "lha:hdrcharset=ISO-8859-1");
      break;
  }
  archive_read_set_read_callback(a, readBlock);
  archive_read_set_skip_callback(a, skipBytes);
  archive_read_set_seek_callback(a, seekTo);
  archive_read_set_callback_data(a, &source);
  WalkEnd end = walk(a, reader == Reader::Lzh ? ArchiveKind::Lzh : ArchiveKind::Zip, room, members);
  archive_read_free(a);
  return end;
}

}  // namespace

AfterArchive addZipOrLzhMembers(program::Program& p, const std::string& path, ArchiveKind kind) {
  const uint16_t archiveIndex = static_cast<uint16_t>(p.cat.fileCount() - 1);
  ArchiveSource source(p.os, path);
  if (!source.open()) {
    p.con.printf("Unable to open %s\n", path.c_str());
    return AfterArchive::Stop;
  }
  std::vector<FoundMember> members;
  const size_t room = memberRoom(p);
  std::optional<WalkEnd> end =
      readMembers(source, kind == ArchiveKind::Zip ? Reader::Zip : Reader::Lzh, room, members);
  // A central directory that is there but damaged: the local headers may
  // still be sound.
  if (kind == ArchiveKind::Zip && end == WalkEnd::BadHeader) {
    members.clear();
    end = readMembers(source, Reader::ZipLocalHeaders, room, members);
  }
  if (!end) {
    p.con.printf("%cOut of memory in routine arcadd\n", kBell);
    return AfterArchive::Stop;
  }
  return appendMembers(p, path, archiveIndex, members, *end);
}

}  // namespace indexing
