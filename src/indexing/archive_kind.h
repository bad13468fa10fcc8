#pragma once
// Which kind of archive a catalogued file is: by its extension whether it is
// read at all, by its first bytes how.

#include <cstddef>
#include <string_view>

namespace indexing {

/// The member walk a file's signature calls for.
enum class ArchiveKind { Arc, Zip, Lzh, Arj, Unknown };

/// Bytes of a file's start that archiveKindOf looks at.
constexpr size_t kSignatureBytes = 7;

/// True for the extensions whose files are read for members: ARC, ARK, PAK,
/// ZIP, LZH, LHA, LZS and ARJ, and the programs EXE and COM, which may carry
/// an archive (exact, upper case, as the directory search gives them).
bool isArchiveExtension(const char* ext);

/// True for EXE and COM: programs, searched for an archive they carry.
bool isProgramExtension(const char* ext);

/// The kind whose signature the first bytes of a file carry (fewer than
/// kSignatureBytes when the file is shorter); Unknown when none matches.
ArchiveKind archiveKindOf(std::string_view head);

}  // namespace indexing
