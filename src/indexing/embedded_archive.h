#pragma once
// Finding the archive that a self-extracting program carries behind its
// code: PKZIP's ZIP2EXE and PKSFX, LHA's and LHarc's SFX, ARJ's -je,
// LHARK's.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "indexing/archive_bytes.h"
#include "indexing/archive_kind.h"
#include "indexing/member_append.h"

namespace indexing {

/// An archive found inside a program, with the walk that proved it.
struct EmbeddedArchive {
  ArchiveKind kind = ArchiveKind::Unknown;
  uint64_t start = 0;
  WalkResult walk;
};

/// Bytes searched for an LZH or ARJ archive behind a program's image (an
/// .EXE's as its header gives it; a .COM file's code fits in 64 KiB), and
/// the most searched in all.
constexpr uint64_t kSearchBehindImage = 1 << 16;
constexpr uint64_t kLongestSearch = 1 << 20;
/// The most places whose headers are walked: a program holds few header
/// marks by chance, and a file made of them must not take long.
constexpr size_t kMostCandidates = 4096;

/// The archive in the program `in` (an .EXE or .COM file), if it carries
/// one: a ZIP archive whose end record closes the file and whose central
/// directory reads whole, or the first place, within the searched bytes,
/// where an LZH or ARJ header starts a chain of sound headers up to the
/// archive's end (for LZH, at the end of the file); the one that starts
/// first. Each walk gathers at most
/// `room` members. None for an ordinary program, or a damaged archive.
/// The walks jump about the file: `in` is best held in memory; a file read
/// from its medium is given fewer places to try (`mostCandidates`).
std::optional<EmbeddedArchive> findEmbeddedArchive(ArchiveBytes& in, size_t room,
                                                   size_t mostCandidates = kMostCandidates);

}  // namespace indexing
