// The reading half of companion_store.h. Every value is checked as it is
// read; the first that breaks a rule refuses the whole file.

#include <algorithm>
#include <string>

#include "checksum/digest_text.h"
#include "companion/companion_store.h"
#include "companion/companion_values.h"

namespace companion {
namespace {

using platform::Status;

/// Reads the columns of one row, keeping the first fault found.
class RowReader {
 public:
  RowReader(const Statement& s, std::string where) : s_(s), where_(std::move(where)) {}

  const std::string& fault() const { return fault_; }

  std::optional<std::string> optionalText(int column, const char* name) {
    if (s_.type(column) == ColumnType::Null) return std::nullopt;
    if (s_.type(column) != ColumnType::Text || !isCleanUtf8(s_.text(column))) {
      return fail(name, "is not a text");
    }
    return std::string(s_.text(column));
  }
  std::string text(int column, const char* name) {
    if (s_.type(column) == ColumnType::Null) {
      fail(name, "is missing");
      return "";
    }
    return optionalText(column, name).value_or("");
  }

  std::optional<uint64_t> optionalCount(int column, const char* name, uint64_t most) {
    if (s_.type(column) == ColumnType::Null) return std::nullopt;
    if (s_.type(column) != ColumnType::Integer || s_.integer(column) < 0 ||
        static_cast<uint64_t>(s_.integer(column)) > most) {
      return fail(name, "is not a size or number");
    }
    return static_cast<uint64_t>(s_.integer(column));
  }
  uint64_t count(int column, const char* name, uint64_t least, uint64_t most) {
    const std::optional<uint64_t> value = optionalCount(column, name, most);
    if (!value || *value < least) {
      fail(name, "is not a size or number");
      return 0;
    }
    return *value;
  }

  /// The CRC-32 at `column` and the SHA-1 after it: both or neither.
  std::optional<Sums> sums(int column, const char* name) {
    const std::optional<std::string> crc = optionalText(column, name);
    const std::optional<std::string> sha = optionalText(column + 1, name);
    if (!crc && !sha) return std::nullopt;
    std::optional<uint32_t> crcValue;
    std::optional<checksum::Sha1Digest> shaValue;
    if (crc && crc->size() == 8 && isLowerHex(*crc)) crcValue = checksum::crc32FromText(*crc);
    if (sha && isLowerHex(*sha)) shaValue = checksum::sha1FromText(*sha);
    if (!crcValue || !shaValue) return fail(name, "are not a CRC-32 and a SHA-1");
    return Sums{*crcValue, *shaValue};
  }

  std::nullopt_t fail(const char* name, const char* what) {
    if (fault_.empty()) fault_ = where_ + ": " + name + " " + what;
    return std::nullopt;
  }

 private:
  const Statement& s_;
  std::string where_;
  std::string fault_;
};

Status corrupt(const std::string& what) { return Status(Status::Code::Corrupt, what); }

Status readCatalogueAndSettings(Database& db, CompanionRows& out) {
  Statement s;
  if (Status status = db.prepare("SELECT only, size, sha1 FROM catalogue", s); !status.ok()) {
    return status;
  }
  while (s.step()) {
    RowReader row(s, "the catalogue's stamp");
    CatalogueStamp stamp;
    row.count(0, "its row", 1, 1);
    stamp.size = row.count(1, "size", 0, INT64_MAX);
    const std::optional<std::string> sha = row.optionalText(2, "sha1");
    const auto digest = sha && isLowerHex(*sha) ? checksum::sha1FromText(*sha) : std::nullopt;
    if (!digest) row.fail("sha1", "is not a SHA-1");
    if (!row.fault().empty()) return corrupt(row.fault());
    stamp.sha1 = *digest;
    out.catalogue = stamp;
  }
  if (!s.status().ok()) return s.status();

  if (Status status = db.prepare("SELECT name, value FROM settings", s); !status.ok()) {
    return status;
  }
  while (s.step()) {
    RowReader row(s, "a setting");
    const std::string name = row.text(0, "name");
    const uint64_t value = row.count(1, "value", 0, 1);
    if (!row.fault().empty()) return corrupt(row.fault());
    if (name == "fill_checksums") out.settings.fillChecksums = value == 1;
  }
  return s.status();
}

Status readDisks(Database& db, std::vector<DiskRow>& disks, size_t most) {
  Statement s;
  if (Status status = db.prepare(
          "SELECT disk_number, disk_name, source_path, source_kind, source_size, image_crc32,"
          " image_sha1, sectors_size, sectors_crc32, sectors_sha1, indexed_at"
          " FROM disks ORDER BY disk_number",
          s);
      !status.ok()) {
    return status;
  }
  while (s.step()) {
    if (disks.size() == most) {
      return Status(Status::Code::TooLarge, "more than " + std::to_string(most) + " disks");
    }
    RowReader row(s, "disk row " + std::to_string(disks.size() + 1));
    DiskRow& d = disks.emplace_back();
    d.number = static_cast<uint32_t>(row.count(0, "disk_number", 1, UINT32_MAX));
    d.name = row.text(1, "disk_name");
    d.sourcePath = row.optionalText(2, "source_path").value_or("");
    d.sourceKind = row.optionalText(3, "source_kind").value_or("");
    d.sourceSize = row.optionalCount(4, "source_size", INT64_MAX);
    d.image = row.sums(5, "image_crc32 and image_sha1");
    d.sectorsSize = row.optionalCount(7, "sectors_size", INT64_MAX);
    d.sectors = row.sums(8, "sectors_crc32 and sectors_sha1");
    if (const std::optional<std::string> at = row.optionalText(10, "indexed_at")) {
      d.indexedAt = timestampFromText(*at);
      if (!d.indexedAt) row.fail("indexed_at", "is not a date and time");
    }
    if ((d.image && !d.sourceSize) || (d.sectors && !d.sectorsSize)) {
      row.fail("checksums", "have no size");
    }
    // The order the query asks for is the order of the file's tree, which
    // a damaged file may not keep.
    if (disks.size() > 1 && d.number <= disks[disks.size() - 2].number) {
      row.fail("disk_number", "is out of order");
    }
    if (!row.fault().empty()) return corrupt(row.fault());
  }
  return s.status();
}

Status readFiles(Database& db, const std::vector<DiskRow>& disks, std::vector<FileRow>& files,
                 size_t most) {
  Statement s;
  if (Status status = db.prepare(
          "SELECT disk_number, file_number, directory, name, extension, holder, long_name,"
          " size, crc32, sha1, member_crc, member_crc_kind"
          " FROM files ORDER BY disk_number, file_number",
          s);
      !status.ok()) {
    return status;
  }
  while (s.step()) {
    if (files.size() == most) {
      return Status(Status::Code::TooLarge, "more than " + std::to_string(most) + " files");
    }
    RowReader row(s, "file row " + std::to_string(files.size() + 1));
    FileRow& f = files.emplace_back();
    f.disk = static_cast<uint32_t>(row.count(0, "disk_number", 1, UINT32_MAX));
    f.number = static_cast<uint32_t>(row.count(1, "file_number", 1, UINT32_MAX));
    f.directory = row.text(2, "directory");
    f.name = row.text(3, "name");
    f.extension = row.text(4, "extension");
    f.holder = row.text(5, "holder");
    f.longName = row.optionalText(6, "long_name");
    f.contentSize = row.optionalCount(7, "size", INT64_MAX);
    f.content = row.sums(8, "crc32 and sha1");
    if (f.content && !f.contentSize) row.fail("checksums", "have no size");
    const std::optional<std::string> crc = row.optionalText(10, "member_crc");
    const std::optional<std::string> kindText = row.optionalText(11, "member_crc_kind");
    if (crc || kindText) {
      const auto kind = kindText ? memberCrcKindFromText(*kindText) : std::nullopt;
      const auto value = kind && crc ? memberCrcValueFromText(*kind, *crc) : std::nullopt;
      if (value) {
        f.memberCrc = MemberCrc{*kind, *value};
      } else {
        row.fail("member_crc and member_crc_kind", "are not a CRC and its kind");
      }
    }
    if (files.size() > 1) {
      const FileRow& before = files[files.size() - 2];
      if (f.disk < before.disk || (f.disk == before.disk && f.number <= before.number)) {
        row.fail("file_number", "is out of order");
      }
    }
    const auto disk = std::lower_bound(disks.begin(), disks.end(), f.disk,
                                       [](const DiskRow& d, uint32_t n) { return d.number < n; });
    if (disk == disks.end() || disk->number != f.disk) {
      row.fail("disk_number", "names no disk");
    }
    if (!row.fault().empty()) return corrupt(row.fault());
  }
  return s.status();
}

}  // namespace

Status readCompanion(Database& db, CompanionRows& out, const CompanionLimits& limits) {
  out = CompanionRows();
  if (Status s = readCatalogueAndSettings(db, out); !s.ok()) return s;
  if (Status s = readDisks(db, out.disks, limits.maxDisks); !s.ok()) return s;
  return readFiles(db, out.disks, out.files, limits.maxFiles);
}

}  // namespace companion
