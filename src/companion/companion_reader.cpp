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
  /// The row is the `number`-th of `what` ("file row"), as a fault names it.
  RowReader(const Statement& s, const char* what, size_t number)
      : s_(s), what_(what), number_(number) {}

  // Empty as long as no check on this row has failed. The read functions test it after the row's
  // columns, and before they keep or hand on the values.
  const std::string& fault() const { return fault_; }

  /// A text column's bytes, checked; valid until the next step.
  std::optional<std::string_view> optionalView(int column, const char* name) {
    const ColumnType type = s_.type(column);
    if (type == ColumnType::Null) return std::nullopt;
    if (type != ColumnType::Text) return fail(name, "is not a text");
    const std::string_view text = s_.text(column);
    if (!isCleanUtf8(text)) return fail(name, "is not a text");
    return text;
  }
  // Copies the bytes, so the result outlives the next step of the statement.
  std::optional<std::string> optionalText(int column, const char* name) {
    const std::optional<std::string_view> view = optionalView(column, name);
    if (!view) return std::nullopt;
    return std::string(*view);
  }
  std::string text(int column, const char* name) { return std::string(view(column, name)); }
  /// A text column that must be there.
  std::string_view view(int column, const char* name) {
    // Null has to be caught here, because optionalView takes it for a plain absence. After a fault
    // the view is empty, so only fault() tells a refused column from an empty text.
    if (s_.type(column) == ColumnType::Null) {
      fail(name, "is missing");
      return {};
    }
    return optionalView(column, name).value_or(std::string_view());
  }

  std::optional<uint64_t> optionalCount(int column, const char* name, uint64_t most) {
    const ColumnType type = s_.type(column);
    if (type == ColumnType::Null) return std::nullopt;
    // A value that is no integer becomes -1, so the one range test below refuses wrong types and
    // negative numbers alike.
    const int64_t value = type == ColumnType::Integer ? s_.integer(column) : -1;
    if (value < 0 || static_cast<uint64_t>(value) > most) {
      return fail(name, "is not a size or number");
    }
    return static_cast<uint64_t>(value);
  }
  // Null is a fault here, unlike in optionalCount. Where optionalCount has already failed, the
  // second call of fail changes nothing. The 0 returned after a fault may lie below `least`, so it
  // must not be used before fault() is tested.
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
    // Both columns are read before either is judged. A column of the wrong type also comes back
    // empty, but it has set the fault by then, so the early return for two empty columns does not
    // let it pass as null.
    const std::optional<std::string_view> crc = optionalView(column, name);
    const std::optional<std::string_view> sha = optionalView(column + 1, name);
    if (!crc && !sha) return std::nullopt;
    uint8_t crcBytes[4];
    Sums sums;
    if (!crc || !sha || !checksum::readLowerHex(*crc, crcBytes) ||
        !checksum::readLowerHex(*sha, sums.sha1)) {
      return fail(name, "are not a CRC-32 and a SHA-1");
    }
    // The first pair of digits is the highest byte: "0000012c" gives the bytes 00 00 01 2c, and so
    // 0x12c, which is 300.
    sums.crc32 = uint32_t{crcBytes[0]} << 24 | uint32_t{crcBytes[1]} << 16 |
                 uint32_t{crcBytes[2]} << 8 | crcBytes[3];
    return sums;
  }

  // Later faults of the same row are dropped, so the message names the first cause even though the
  // checks run on. For the seventh file row it may read "file row 7: name is missing"; a number of
  // 0 is left out. The nullopt returned lets functions with an optional result return the call
  // itself.
  std::nullopt_t fail(const char* name, const char* what) {
    if (fault_.empty()) {
      fault_ = std::string(what_);
      if (number_ > 0) fault_ += " " + std::to_string(number_);
      fault_ += std::string(": ") + name + " " + what;
    }
    return std::nullopt;
  }

 private:
  const Statement& s_;
  const char* what_;
  size_t number_;
  std::string fault_;
};

/// The rows `sql` (a count) says a table has; 0 when it says nothing.
size_t rowsIn(Database& db, SqlText sql) {
  Statement s;
  // The count only helps to reserve room, so a failure here is not reported; the reading proper
  // runs its own query and returns its own status.
  if (!db.prepare(sql, s).ok() || !s.step() || s.type(0) != ColumnType::Integer) return 0;
  return static_cast<size_t>(std::max<int64_t>(0, s.integer(0)));
}

Status corrupt(const std::string& what) { return Status(Status::Code::Corrupt, what); }

// Leaves `out.catalogue` empty when the table has no row, and the settings at their defaults when
// they have none. A setting of an unknown name is passed over, but its value must still be 0 or 1.
Status readCatalogueAndSettings(Database& db, CompanionRows& out) {
  Statement s;
  if (Status status = db.prepare("SELECT only, size, sha1 FROM catalogue", s); !status.ok()) {
    return status;
  }
  while (s.step()) {
    RowReader row(s, "the catalogue's stamp", 0);
    CatalogueStamp stamp;
    // Called for its fault alone: with 1 as both bounds, any other key refuses the file.
    row.count(0, "its row", 1, 1);
    stamp.size = row.count(1, "size", 0, INT64_MAX);
    const std::optional<std::string> sha = row.optionalText(2, "sha1");
    const auto digest = sha && isLowerHex(*sha) ? checksum::sha1FromText(*sha) : std::nullopt;
    // A null sha1 sets no fault in optionalText, so it is set here. The dereference of `digest`
    // below relies on this.
    if (!digest) row.fail("sha1", "is not a SHA-1");
    if (!row.fault().empty()) return corrupt(row.fault());
    stamp.sha1 = *digest;
    out.catalogue = stamp;
  }
  // The loop ends both after the last row and on an error, and `s` is about to be prepared anew,
  // so its status has to be asked for now.
  if (!s.status().ok()) return s.status();

  if (Status status = db.prepare("SELECT name, value FROM settings", s); !status.ok()) {
    return status;
  }
  while (s.step()) {
    RowReader row(s, "a setting", 0);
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
    // Tested before the row is added, so exactly `most` disks are accepted: with a limit of 2, the
    // third row gives TooLarge.
    if (disks.size() == most) {
      return Status(Status::Code::TooLarge, "more than " + std::to_string(most) + " disks");
    }
    // The fault names the row by its place in the result, not by disk_number, which may itself be
    // the bad value.
    RowReader row(s, "disk row", disks.size() + 1);
    DiskRow& d = disks.emplace_back();
    d.number = static_cast<uint32_t>(row.count(0, "disk_number", 1, UINT32_MAX));
    d.name = row.text(1, "disk_name");
    // Null and an empty text both come out as "", which DiskRow uses for not known.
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
    // A size may stand without checksums, but not the reverse, since checksums are kept only
    // beside the length they were taken over.
    if ((d.image && !d.sourceSize) || (d.sectors && !d.sectorsSize)) {
      row.fail("checksums", "have no size");
    }
    // The order the query asks for is the order of the file's tree, which
    // a damaged file may not keep.
    if (disks.size() > 1 && d.number <= disks[disks.size() - 2].number) {
      // The row is already in the vector, so the one before it is at size() - 2. Equal numbers are
      // refused as well: 1, 3, 3 fails at the third row. The binary search in readFiles needs this
      // order.
      row.fail("disk_number", "is out of order");
    }
    if (!row.fault().empty()) return corrupt(row.fault());
  }
  return s.status();
}

/// Hands each file row to `sink` as it is read, checked.
Status readFiles(Database& db, const std::vector<DiskRow>& disks, RowSink& sink, size_t most) {
  Statement s;
  if (Status status = db.prepare(
          "SELECT disk_number, file_number, directory, name, extension, holder, long_name,"
          " size, crc32, sha1, member_crc, member_crc_kind"
          " FROM files ORDER BY disk_number, file_number",
          s);
      !status.ok()) {
    return status;
  }
  size_t read = 0;
  FileRowView before;
  while (s.step()) {
    if (read == most) {
      return Status(Status::Code::TooLarge, "more than " + std::to_string(most) + " files");
    }
    RowReader row(s, "file row", ++read);
    FileRowView f;
    f.disk = static_cast<uint32_t>(row.count(0, "disk_number", 1, UINT32_MAX));
    f.number = static_cast<uint32_t>(row.count(1, "file_number", 1, UINT32_MAX));
    // These views point at the statement's text for this row and end with the next step, so a sink
    // must copy whatever it keeps.
    f.directory = row.view(2, "directory");
    f.name = row.view(3, "name");
    f.extension = row.view(4, "extension");
    f.holder = row.view(5, "holder");
    f.longName = row.optionalView(6, "long_name");
    f.contentSize = row.optionalCount(7, "size", INT64_MAX);
    f.content = row.sums(8, "crc32 and sha1");
    if (f.content && !f.contentSize) row.fail("checksums", "have no size");
    const std::optional<std::string_view> crc = row.optionalView(10, "member_crc");
    const std::optional<std::string_view> kindText = row.optionalView(11, "member_crc_kind");
    // The kind is settled first because the value's text is read according to it; the schema asks
    // for 4 digits with crc16 and 8 with crc32. One column without the other leaves `value` empty
    // and is a fault.
    if (crc || kindText) {
      const auto kind = kindText ? memberCrcKindFromText(*kindText) : std::nullopt;
      const auto value = kind && crc ? memberCrcValueFromText(*kind, *crc) : std::nullopt;
      if (value) {
        f.memberCrc = MemberCrc{*kind, *value};
      } else {
        row.fail("member_crc and member_crc_kind", "are not a CRC and its kind");
      }
    }
    // Disk and number must rise together as a pair: after disk 2, file 5 may come 2, 6 or 3, 1,
    // but not 2, 5 again or 1, 9.
    if (read > 1 &&
        (f.disk < before.disk || (f.disk == before.disk && f.number <= before.number))) {
      row.fail("file_number", "is out of order");
    }
    // The search gives the first disk whose number is not below the one sought, so equality has to
    // be tested too: with disks 1 and 3, a file of disk 2 lands on disk 3.
    const auto disk = std::lower_bound(disks.begin(), disks.end(), f.disk,
                                       [](const DiskRow& d, uint32_t n) { return d.number < n; });
    if (disk == disks.end() || disk->number != f.disk) {
      row.fail("disk_number", "names no disk");
    }
    if (!row.fault().empty()) return corrupt(row.fault());
    // A sink can stop the reading; its status goes back to the caller unchanged.
    if (Status taken = sink.file(f); !taken.ok()) return taken;
    // Only the two numbers are carried over, since the row's text views do not last beyond the
    // next step.
    before.disk = f.disk;
    before.number = f.number;
  }
  return s.status();
}

/// Keeps every row.
class Collector : public RowSink {
 public:
  explicit Collector(CompanionRows& out) : out_(out) {}
  Status begin(const CompanionRows& head) override {
    // Assigning `head` replaces the files vector as well, and its capacity need not survive that.
    // The room readCompanion reserved is noted first and asked for again afterwards.
    const size_t files = out_.files.capacity();
    out_ = head;
    out_.files.reserve(files);
    return Status();
  }
  Status file(const FileRowView& f) override {
    FileRow& r = out_.files.emplace_back();
    r.disk = f.disk;
    r.number = f.number;
    r.directory = f.directory;
    r.name = f.name;
    r.extension = f.extension;
    r.holder = f.holder;
    if (f.longName) r.longName = std::string(*f.longName);
    r.contentSize = f.contentSize;
    r.content = f.content;
    r.memberCrc = f.memberCrc;
    return Status();
  }

 private:
  CompanionRows& out_;
};

}  // namespace

// The sink gets the stamp, settings and disks in one call, after all of them have passed, and then
// the files one at a time. A bad file row is found only after the earlier ones were handed over,
// so a sink must be able to discard what it took.
Status readCompanion(Database& db, RowSink& sink, const CompanionLimits& limits) {
  CompanionRows head;
  if (Status s = readCatalogueAndSettings(db, head); !s.ok()) return s;
  if (Status s = readDisks(db, head.disks, limits.maxDisks); !s.ok()) return s;
  if (Status s = sink.begin(head); !s.ok()) return s;
  return readFiles(db, head.disks, sink, limits.maxFiles);
}

Status readCompanion(Database& db, CompanionRows& out, const CompanionLimits& limits) {
  out = CompanionRows();
  // The limit caps the reservation, whatever the table holds: a count of 50 under a limit of 10000
  // reserves 50, and a count of 5000000 reserves 10000.
  out.files.reserve(std::min(limits.maxFiles, rowsIn(db, "SELECT count(*) FROM files")));
  Collector collector(out);
  const Status s = readCompanion(db, static_cast<RowSink&>(collector), limits);
  // Rows collected before the fault are dropped, so the caller sees either the whole index or an
  // empty one.
  if (!s.ok()) out = CompanionRows();
  return s;
}

}  // namespace companion
