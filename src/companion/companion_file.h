#pragma once
// The companion index as a whole: opened and checked before anything in
// it is believed, or made new. It can live in a file that SQLite opens
// itself, or in memory, from and to the bytes of its file, so that the
// platform reads and writes it as it does the catalogue.

#include <cstdint>
#include <span>
#include <string>

#include "companion/database.h"
#include "platform/status.h"

namespace companion {

/// Opens the companion index file at `path` (ReadOnly or ReadWrite) and
/// checks it (checkCompanionSchema).
platform::Status openCompanion(const std::string& path, Access access, Database& out);

/// Makes a new companion index file at `path`, without rows; a file there
/// that holds anything is refused.
platform::Status createCompanion(const std::string& path, Database& out);

/// The companion index whose file's bytes are `bytes`, checked.
platform::Status companionFromBytes(std::span<const uint8_t> bytes, Access access, Database& out);

/// A new companion index in memory, without rows (Database::toBytes gives
/// the bytes of its file).
platform::Status newCompanionInMemory(Database& out);

}  // namespace companion
