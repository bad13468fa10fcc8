#pragma once
// Writes the rows of a companion index whole, in one transaction, and
// reads them back. A reader trusts nothing in the file: each value is
// checked for its type and form, and a file that breaks a rule is refused
// as damaged (the file's own CHECKs hold only for what SQLite wrote).

#include <cstddef>
#include <optional>
#include <string_view>

#include "companion/companion_rows.h"
#include "companion/database.h"
#include "platform/status.h"

namespace companion {

struct CompanionLimits {
  size_t maxDisks = 65535;
  size_t maxFiles = size_t{1} << 20;
};

/// Replaces everything in the companion index `db` by `rows`, in one
/// transaction: afterwards the file holds all of the old rows or all of
/// the new. Texts must be UTF-8 without NUL bytes; a row that breaks a
/// rule of the tables (two disks of one number, a file of a disk that is
/// not there, checksums without their size) is refused (Failed) and
/// nothing changes.
platform::Status writeCompanion(Database& db, const CompanionRows& rows);

/// Reads every row of the companion index `db` (checked with
/// checkCompanionSchema first). Refused as Corrupt when a value breaks a
/// rule of the tables, as TooLarge beyond `limits`; `out` is then empty.
platform::Status readCompanion(Database& db, CompanionRows& out,
                               const CompanionLimits& limits = {});

/// A file row as it is read: its texts are valid only while it is handed on.
struct FileRowView {
  uint32_t disk = 0;
  uint32_t number = 0;
  std::string_view directory;
  std::string_view name;
  std::string_view extension;
  std::string_view holder;
  std::optional<std::string_view> longName;
  std::optional<uint64_t> contentSize;
  std::optional<Sums> content;
  std::optional<MemberCrc> memberCrc;
};

/// Takes the rows of an index as they are read, each checked as for
/// readCompanion: first the catalogue's stamp, the settings and the disks
/// (in `head`, which has no files), then each file in order (by disk, then
/// number). A failure it answers stops the reading, and is its outcome.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual platform::Status begin(const CompanionRows& head) = 0;
  virtual platform::Status file(const FileRowView& row) = 0;
};

/// Reads every row of `db` into `sink`, without keeping them.
platform::Status readCompanion(Database& db, RowSink& sink, const CompanionLimits& limits = {});

}  // namespace companion
