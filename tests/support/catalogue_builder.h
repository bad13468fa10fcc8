#pragma once
// Builds small catalogues for tests directly through the model.

#include <cstdint>
#include <string>

#include "program/program.h"

namespace testing_support {

/// Appends volumes, subdirectories, files and ARC members to a program's
/// catalogue, keeping counts and `order` (identity) up to date.
class CatalogueBuilder {
 public:
  explicit CatalogueBuilder(program::Program& p) : p_(p) {}

  /// Appends a volume (the name is blank-padded to 11); returns its index.
  uint16_t volume(const std::string& name, uint32_t freeBytes = 100000,
                  uint32_t totalBytes = 362496, uint16_t indexedDate = 0x0E26, char bootable = 'N');
  /// Appends a subdirectory of volume `vol` ("\\UTIL"); returns its index.
  uint16_t subdir(uint16_t vol, const std::string& path);
  /// Appends a file "NAME.EXT" of volume `vol` in subdirectory `dir` (0 is
  /// the root); comment and category are absent when empty.
  uint16_t file(uint16_t vol, uint16_t dir, const std::string& nameExt, uint32_t size = 1000,
                uint16_t date = 0x0E26, uint16_t time = 0x6000, const std::string& comment = "",
                const std::string& category = "");
  /// Appends a member of the archive file `archive`.
  uint16_t member(uint16_t archive, const std::string& nameExt, uint32_t size = 500,
                  uint16_t date = 0x0E26, uint16_t time = 0x6000, const std::string& comment = "",
                  const std::string& category = "");
  /// The entry last made.
  catalogue::FileEntry& last() {
    return p_.cat.file(static_cast<uint16_t>(p_.cat.fileCount() - 1));
  }

 private:
  uint16_t append(uint16_t volumeField, uint16_t dir, const std::string& nameExt, uint32_t size,
                  uint16_t date, uint16_t time, const std::string& comment,
                  const std::string& category);
  program::Program& p_;
};

/// Appends `n` files (or disks) that hold nothing, for tests that only need
/// the counts.
void addBlankFiles(catalogue::Catalogue& cat, uint16_t n);
void addBlankVolumes(catalogue::Catalogue& cat, uint16_t n);

}  // namespace testing_support
