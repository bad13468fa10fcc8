#pragma once
// The tables of the companion index (docs/companion-index.md), and the
// check that a database file is one: marked as ours in its header, of a
// layout this version knows, sound, and holding exactly our tables.

#include <cstdint>

#include "companion/database.h"
#include "platform/status.h"

namespace companion {

/// "DRVX", in the header's application id.
constexpr int64_t kCompanionApplicationId = 0x44525658;
/// The layout written, in the header's user version; a file with a later
/// one was written by a newer version of the programs.
constexpr int64_t kCompanionSchemaVersion = 1;

/// Makes the tables in the empty database `db` and marks it as a
/// companion index, in one transaction.
platform::Status createCompanionSchema(Database& db);

/// Refuses a database that is not a companion index (Foreign), is one of a
/// later layout (TooNew), is damaged (Corrupt), or whose tables, indexes
/// or anything else in its schema are not exactly those that
/// createCompanionSchema makes (Foreign).
platform::Status checkCompanionSchema(Database& db);

}  // namespace companion
