#pragma once
// Writes the rows of a companion index whole, in one transaction, and
// reads them back. A reader trusts nothing in the file: each value is
// checked for its type and form, and a file that breaks a rule is refused
// as damaged (the file's own CHECKs hold only for what SQLite wrote).

#include <cstddef>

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
/// rule of the tables, as TooLarge beyond `limits`.
platform::Status readCompanion(Database& db, CompanionRows& out,
                               const CompanionLimits& limits = {});

}  // namespace companion
