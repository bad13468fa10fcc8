/*
 * Fills a program's catalogue directly in memory, so a test can set up volumes, directories and
 * files without running a scan. Volumes come first, since the index returned for one is passed on
 * to its subdirectories and files, and an archive's file index in turn to its members. Plain files
 * and members share one private append step, which also keeps the owning volume's file count in
 * step.
 */
#include "support/catalogue_builder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace testing_support {

uint16_t CatalogueBuilder::volume(const std::string& name, uint32_t freeBytes, uint32_t totalBytes,
                                  uint16_t indexedDate, char bootable) {
  catalogue::Catalogue& cat = p_.cat;
  catalogue::VolumeEntry v;
  std::string padded = catalogue::padVolumeName(name);
  // Twelve bytes take in the terminating zero after the 11 padded characters.
  std::memcpy(v.name, padded.c_str(), 12);
  v.freeBytes = freeBytes;
  v.totalBytes = totalBytes;
  v.indexedDate = indexedDate;
  v.bootable = bootable;
  cat.volumes.push_back(v);
  return static_cast<uint16_t>(cat.volumeCount() - 1);
}

uint16_t CatalogueBuilder::subdir(uint16_t vol, const std::string& path) {
  catalogue::Catalogue& cat = p_.cat;
  ++cat.volume(vol).dirCount;
  return cat.appendSubdirectory(vol, path);
}

uint16_t CatalogueBuilder::append(uint16_t volumeField, uint16_t dir, const std::string& nameExt,
                                  uint32_t size, uint16_t date, uint16_t time,
                                  const std::string& comment, const std::string& category) {
  catalogue::Catalogue& cat = p_.cat;
  catalogue::FileEntry f;
  // The split is at the first dot, and longer parts are cut: "LONGNAME1.TEXT" gives LONGNAME and
  // TEX. Without a dot the extension stays empty.
  size_t dot = nameExt.find('.');
  std::string name = nameExt.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : nameExt.substr(dot + 1);
  std::memcpy(f.name, name.data(), std::min<size_t>(name.size(), 8));
  std::memcpy(f.ext, ext.data(), std::min<size_t>(ext.size(), 3));
  f.size = size;
  f.date = date;
  f.time = time;
  f.volume = volumeField;
  f.dir = dir;
  if (!comment.empty()) f.comment = cat.addText(comment);
  if (!category.empty()) f.category = cat.addText(category);
  // The mask drops the member flag in the top bit, so 0x8002 counts towards volume 2.
  ++cat.volume(volumeField & 0x7FFF).fileCount;
  return cat.appendFile(f);
}

uint16_t CatalogueBuilder::file(uint16_t vol, uint16_t dir, const std::string& nameExt,
                                uint32_t size, uint16_t date, uint16_t time,
                                const std::string& comment, const std::string& category) {
  return append(vol, dir, nameExt, size, date, time, comment, category);
}

uint16_t CatalogueBuilder::member(uint16_t archive, const std::string& nameExt, uint32_t size,
                                  uint16_t date, uint16_t time, const std::string& comment,
                                  const std::string& category) {
  // A member takes its volume from its archive, and its directory field holds the archive's file
  // index instead.
  uint16_t vol = p_.cat.file(archive).volumeIndex();
  return append(static_cast<uint16_t>(vol | catalogue::ARC_MEMBER), archive, nameExt, size, date,
                time, comment, category);
}

void addBlankFiles(catalogue::Catalogue& cat, uint16_t n) {
  // No volume's file count is raised here.
  for (uint16_t i = 0; i < n; ++i) cat.appendFile(catalogue::FileEntry{});
}

void addBlankVolumes(catalogue::Catalogue& cat, uint16_t n) {
  cat.volumes.resize(cat.volumes.size() + n);
}

}  // namespace testing_support
