#pragma once
// SQLite's result codes as the programs' Status.

#include "platform/status.h"

struct sqlite3;

namespace companion {

/// The Status for the result code `rc` of a call on the connection `db`
/// (which may be null), with SQLite's own words for it.
platform::Status sqliteStatus(sqlite3* db, int rc);

}  // namespace companion
