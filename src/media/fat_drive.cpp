/*
 * Serves a FAT volume as a DOS drive that reads files and searches directories, and whose one kind
 * of write is a change of the volume label. Lookups start at volume(), which opens the medium when
 * first needed and keeps it until reset(). entriesOf() parses a directory once and caches it by
 * first cluster, 0 being the root; resolveDirectory() walks those lists down a path, and
 * findEntry() and findFirst() search the last one. Label changes patch the medium and then drop
 * the cached root, so the next lookup reads it again. Damage met on the way goes into problems_
 * while reading continues with what is there.
 */
#include "media/fat_drive.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "media/disk_image_file.h"
#include "platform/dos_names.h"
#include "platform/listed_search.h"

namespace media {

namespace {

/// A file read cluster by cluster along its chain, up to its size.
class FatFile : public platform::File {
 public:
  // Shares ownership of the volume, so an open file can still read after the drive's reset() has
  // let go of it.
  FatFile(std::shared_ptr<FatVolume> volume, std::vector<uint32_t> clusters, uint32_t size)
      : volume_(std::move(volume)), clusters_(std::move(clusters)), size_(size) {}

  int getByte() override {
    uint8_t b = 0;
    return read(&b, 1) == 1 ? b : -1;
  }

  // Keeps one cluster in memory, so getByte() in a row does not read the medium for each byte.
  // With 512-byte clusters and size 700, position 600 is byte 88 of chain index 1; a request for
  // 1000 bytes copies min(1000, 424, 100) = 100 and ends. A short count means the end of the file,
  // the chain or the medium.
  size_t read(void* buffer, size_t n) override {
    auto* out = static_cast<uint8_t*>(buffer);
    const uint32_t clusterBytes = volume_->geometry().clusterBytes();
    size_t done = 0;
    while (done < n && pos_ < size_) {
      size_t index = pos_ / clusterBytes;
      size_t within = pos_ % clusterBytes;
      if (!loaded_ || index != loadedIndex_) {
        if (index >= clusters_.size()) break;  // the chain ended before the size
        cluster_.resize(clusterBytes);
        size_t got = volume_->read(volume_->geometry().clusterOffset(clusters_[index]),
                                   cluster_.data(), clusterBytes);
        // A short read leaves a short buffer, so bytes the medium did not give are never handed
        // out as file data.
        cluster_.resize(got);
        loaded_ = true;
        loadedIndex_ = index;
      }
      // Without this stop the copy length would underflow or be 0, and the loop would not end.
      if (within >= cluster_.size()) break;  // the medium ended inside the file
      size_t k = std::min({n - done, cluster_.size() - within, size_t{size_ - pos_}});
      std::memcpy(out + done, cluster_.data() + within, k);
      done += k;
      pos_ += static_cast<uint32_t>(k);
    }
    return done;
  }

  bool writeBytes(const char*, size_t) override { return false; }
  bool close() override { return true; }

 private:
  std::shared_ptr<FatVolume> volume_;
  std::vector<uint32_t> clusters_;
  uint32_t size_;
  uint32_t pos_ = 0;
  std::vector<uint8_t> cluster_;
  bool loaded_ = false;
  size_t loadedIndex_ = 0;
};

}  // namespace

// Cuts or blank-fills the label to the 11 bytes of the on-disk field: "NEW" gets eight blanks
// after it.
std::string padLabel(const std::string& label) {
  std::string out = label.substr(0, std::min<size_t>(label.size(), 11));
  out.resize(11, ' ');
  return out;
}

// The local time as DOS stores it, date in the high word and time in the low. The year is clamped
// because its 7 bits count from 1980 and reach 2107.
uint32_t packedNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  // 2001-03-15 gives (21 << 9) | (3 << 5) | 15 = 2A6Fh; tm_mon counts from 0, DOS months from 1.
  uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  // Seconds are stored halved, 0 to 29; a leap second of 60 would give 30, so it is held at 59.
  uint32_t time =
      static_cast<uint32_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (std::min(tm.tm_sec, 59) / 2));
  return (date << 16) | time;
}

std::unique_ptr<FatDrive> FatDrive::forHostPath(std::shared_ptr<platform::MediaHost> host,
                                                const std::string& hostPath, bool followLink) {
  auto drive = std::make_unique<FatDrive>(
      [host, hostPath, followLink] { return openDiskImageFile(host, hostPath, followLink); });
  drive->setHostPath(hostPath);
  return drive;
}

std::optional<platform::MediumSource> FatDrive::mediumSource() {
  FatVolume* v = volume();
  if (!v) return std::nullopt;
  std::optional<platform::MediumSource> o = v->source().origin();
  if (!o) return std::nullopt;
  // The slash goes in only when both halves exist; with one of them empty, joining them plainly
  // yields the other.
  if (hostPath_.empty() || o->path.empty()) {
    o->path = hostPath_ + o->path;
  } else {
    o->path = hostPath_ + "/" + o->path;
  }
  return o;
}

bool FatDrive::readMediumBytes(platform::ByteSink* image, platform::ByteSink* sectors) {
  FatVolume* v = volume();
  return v && v->source().readOriginBytes(image, sectors);
}

void FatDrive::note(const std::string& problem) {
  if (problems_.size() >= 100) return;
  if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end()) {
    problems_.push_back(problem);
  }
}

// Hands out the problems added since the last call. reported_ is an index into problems_, so
// volume() must set it to 0 whenever it clears that list.
std::vector<std::string> FatDrive::takeProblems() {
  std::vector<std::string> fresh;
  for (size_t i = reported_; i < problems_.size(); ++i) fresh.push_back(problems_[i]);
  reported_ = problems_.size();
  return fresh;
}

// Only forgets; the medium is opened again by the next volume() call. Entry pointers obtained from
// entriesOf() are invalid afterwards.
void FatDrive::reset() {
  opened_ = false;
  volume_.reset();
  directories_.clear();
}

FatVolume* FatDrive::volume() {
  if (!opened_) {
    // Set before the attempt, so a medium that fails to open is not tried again on each call; null
    // is returned until reset().
    opened_ = true;
    problems_.clear();
    reported_ = 0;
    directories_.clear();
    interrupted_ = false;
    std::shared_ptr<FatSource> source = opener_ ? opener_() : nullptr;
    if (source && source->interrupted()) {
      // Stopped by the user: nothing is known of the disk, and the next
      // look at it brings it in afresh.
      opened_ = false;
      interrupted_ = true;
      volume_.reset();
    } else if (!source) {
      note("the medium cannot be opened");
      volume_.reset();
    } else {
      std::vector<std::string> notes = source->notes();
      for (const std::string& n : notes) note(n);
      // An empty source that came with notes is already explained by them, so it is not opened as
      // a volume and volume_ stays null.
      if (source->size() > 0 || notes.empty()) volume_ = FatVolume::open(source, problems_);
    }
  }
  return volume_.get();
}

bool FatDrive::mounted() { return volume() != nullptr; }

// The result points into the cache and must not be kept across reset() or a label change. A
// damaged directory is noted once, when it is read, and the slots that were obtained are still
// parsed.
const std::vector<FatEntry>* FatDrive::entriesOf(DirectoryId id) {
  FatVolume* v = volume();
  if (!v) return nullptr;
  auto found = directories_.find(id);
  if (found != directories_.end()) return &found->second;
  FatDirectoryData data = id == 0 ? readRootDirectory(*v) : readSubdirectory(*v, id);
  if (data.damaged) {
    note(id == 0 ? "the root directory is cut short"
                 : "the directory at cluster " + std::to_string(id) + " is cut short");
  }
  auto& entries = directories_[id];
  entries = parseDirectory(platform::ByteView(data.bytes.data(), data.bytes.size()));
  return &entries;
}

bool FatDrive::resolveDirectory(const std::vector<std::string>& parts, size_t count,
                                DirectoryId& out) {
  FatVolume* v = volume();
  if (!v) return false;
  // The clusters from the root down to the current directory. ".." pops this stack instead of
  // trusting the entry on disk: SUB at cluster 4 followed by ".." goes {0}, {0, 4}, {0}.
  std::vector<DirectoryId> path{0};
  for (size_t i = 0; i < count; ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (path.size() == 1) return false;
      path.pop_back();
      continue;
    }
    const std::vector<FatEntry>* entries = entriesOf(path.back());
    if (!entries) return false;
    const FatEntry* hit = nullptr;
    for (const FatEntry& e : *entries) {
      if (e.isDirectory() && !e.isDotEntry() && platform::sameDosName(e.name, part)) {
        hit = &e;
        break;
      }
    }
    if (!hit) return false;
    DirectoryId id = hit->cluster;
    // Refuses cycles, which would let a walk descend forever: a LOOP entry with cluster 4 inside
    // SUB at cluster 4 is found in {0, 4} and rejected. The entry itself still shows up in
    // searches.
    if (id == 0 || std::find(path.begin(), path.end(), id) != path.end()) {
      note("the subdirectory " + hit->name + " points back at the root or an ancestor");
      return false;
    }
    if (!v->geometry().validCluster(id)) {
      note("the subdirectory " + hit->name + " starts outside the volume");
      return false;
    }
    path.push_back(id);
  }
  out = path.back();
  return true;
}

const std::vector<FatEntry>* FatDrive::parentEntries(const std::vector<std::string>& parts) {
  // Keeps size() - 1 from wrapping below, and lets callers use parts.back() once they have a
  // non-null result.
  if (parts.empty()) return nullptr;
  DirectoryId dir = 0;
  if (!resolveDirectory(parts, parts.size() - 1, dir)) return nullptr;
  return entriesOf(dir);
}

const FatEntry* FatDrive::findEntry(const std::string& path, bool wantDirectory) {
  std::vector<std::string> parts = platform::splitDosPath(path);
  const std::vector<FatEntry>* entries = parentEntries(parts);
  if (!entries) return nullptr;
  for (const FatEntry& e : *entries) {
    if (e.isLabel() || e.isDotEntry() || e.isDirectory() != wantDirectory) continue;
    if (platform::sameDosName(e.name, parts.back())) return &e;
  }
  return nullptr;
}

bool FatDrive::diskSpace(platform::DiskSpace& out) {
  FatVolume* v = volume();
  if (!v) return false;
  const FatGeometry& g = v->geometry();
  out.sectorsPerCluster = static_cast<uint16_t>(g.sectorsPerCluster);
  out.bytesPerSector = static_cast<uint16_t>(g.bytesPerSector);
  out.totalClusters = static_cast<uint16_t>(g.clusterCount);
  out.availableClusters = static_cast<uint16_t>(v->freeClusters());
  return true;
}

// Returns null both when the directory cannot be reached and when nothing in it matches.
std::unique_ptr<platform::DirectorySearch> FatDrive::findFirst(const std::string& pattern,
                                                               uint8_t attributes) {
  std::vector<std::string> parts = platform::splitDosPath(pattern);
  const std::vector<FatEntry>* entries = parentEntries(parts);
  if (!entries) return nullptr;
  auto search = std::make_unique<platform::ListedSearch>();
  for (const FatEntry& e : *entries) {
    if (!platform::dosSearchTakes(attributes, e.attributes) ||
        !platform::dosMaskMatch(parts.back(), e.name))
      continue;
    platform::FoundEntry f;
    f.attributes = e.attributes;
    f.time = e.time;
    f.date = e.date;
    f.size = e.size;
    std::memcpy(f.name, e.name.data(), std::min<size_t>(e.name.size(), 12));
    if (!e.longName.empty()) {
      // longNames runs parallel to entries by index. If the third match is the first with a long
      // name, two empty names are filled in before it; matches after the last long name have no
      // element.
      search->longNames.resize(search->entries.size());
      search->longNames.push_back(e.longName);
    }
    search->entries.push_back(f);
  }
  if (search->entries.empty()) return nullptr;
  return search;
}

// Takes the first label in slot order, and its raw 11 bytes rather than the entry's name, which
// would lose the blanks and gain a dot after the eighth character.
std::optional<std::string> FatDrive::findVolumeLabel() {
  const std::vector<FatEntry>* root = entriesOf(0);
  if (!root) return std::nullopt;
  for (const FatEntry& e : *root) {
    if (!e.isLabel()) continue;
    return platform::safeName(std::string_view(reinterpret_cast<const char*>(e.rawName), 11));
  }
  return std::nullopt;
}

// Expects a label already padded to 11 bytes. The offset counts from the start of the volume, so
// on a partition at sector 63 the field lies at 63 * 512 + 43 = 32299.
void FatDrive::addLabelField(const std::string& label,
                             std::vector<platform::Patch>& patches) const {
  const FatGeometry& g = volume_->geometry();
  if (!g.hasLabelField) return;
  patches.push_back({g.volumeOffset + 43, std::vector<uint8_t>(label.begin(), label.end())});
}

// The label lives in the root directory (where DOS looks) and, on a disk
// with an extended boot record, in the boot sector too. Both change as one
// write (see FatSource::writePatches); where the medium must be written in
// place the root directory comes first, so that a disk cut off between the
// two has its new label where DOS reads it, and the boot sector's copy,
// which dosfstools takes from the root directory, is the one left behind.
bool FatDrive::renameVolumeLabel(const std::string& newLabel) {
  const std::vector<FatEntry>* root = entriesOf(0);
  if (!root) return false;
  const FatEntry* current = nullptr;
  for (const FatEntry& e : *root) {
    if (e.isLabel()) {
      current = &e;
      break;
    }
  }
  if (!current) return false;
  std::string label = padLabel(newLabel);
  std::vector<uint8_t> stored(label.begin(), label.end());
  // E5h in the first byte marks a deleted slot, so 05h is stored instead and parseDirectory()
  // turns it back. The boot sector field has no such rule and gets the label unchanged.
  if (stored[0] == 0xE5) stored[0] = 0x05;
  // The patch covers just the 11 name bytes, leaving the entry's attributes and stamp alone. A
  // root at 1536 with the label in slot 2 is patched at 1600.
  uint64_t at = volume_->geometry().rootOffset() + uint64_t{current->slot} * 32;
  std::vector<platform::Patch> patches{{at, stored}};
  addLabelField(label, patches);
  bool ok = volume_->write(patches);
  // Dropped even when the write failed, so the next lookup shows what the medium really holds.
  directories_.erase(0);
  return ok;
}

bool FatDrive::createVolumeLabel(const std::string& newLabel) {
  // findVolumeLabel() must run first: it opens the volume, and no label may also mean no volume,
  // which the second test catches.
  if (findVolumeLabel() || !volume_) return false;
  // The raw slots are needed here, since parsed entries leave out the deleted and end slots a new
  // label can go into.
  FatDirectoryData root = readRootDirectory(*volume_);
  size_t slots = root.bytes.size() / 32;
  size_t slot = slots;
  for (size_t i = 0; i < slots; ++i) {
    uint8_t first = root.bytes[i * 32];
    if (first == 0xE5 || first == 0x00) {
      slot = i;
      break;
    }
  }
  if (slot == slots) return false;  // the root directory is full
  const bool wasEnd = root.bytes[slot * 32] == 0x00;
  std::string label = padLabel(newLabel);
  std::vector<uint8_t> entry(32, 0);
  std::memcpy(entry.data(), label.data(), 11);
  if (entry[0] == 0xE5) entry[0] = 0x05;
  entry[11] = platform::kVolumeLabel;
  uint32_t now = packedNow();
  platform::storeLe16(entry.data() + 22, static_cast<uint16_t>(now & 0xFFFF));
  platform::storeLe16(entry.data() + 24, static_cast<uint16_t>(now >> 16));
  const uint64_t rootOffset = volume_->geometry().rootOffset();
  std::vector<platform::Patch> patches{{rootOffset + uint64_t{slot} * 32, entry}};
  // The slot was the end of the directory: keep what follows it ended.
  if (wasEnd && slot + 1 < slots && root.bytes[(slot + 1) * 32] != 0x00) {
    // One 00h byte is enough, as parseDirectory() stops at a slot that begins with it.
    patches.push_back({rootOffset + uint64_t{slot + 1} * 32, std::vector<uint8_t>{0}});
  }
  addLabelField(label, patches);
  bool ok = volume_->write(patches);
  directories_.erase(0);
  return ok;
}

std::unique_ptr<platform::File> FatDrive::open(const std::string& path, platform::OpenMode mode) {
  if (mode != platform::OpenMode::Read) return nullptr;
  const FatEntry* e = findEntry(path, false);
  if (!e) return nullptr;
  const FatGeometry& g = volume_->geometry();
  // Rounds up to whole clusters: 700 bytes in 512-byte clusters need (700 + 511) / 512 = 2. The
  // limit also ends a looping chain, and an empty file needs none.
  size_t needed = (size_t{e->size} + g.clusterBytes() - 1) / g.clusterBytes();
  bool broken = false;
  std::vector<uint32_t> clusters;
  if (needed > 0) clusters = volume_->chain(e->cluster, needed, broken);
  // The file is opened all the same; FatFile::read() stops where the chain does.
  if (clusters.size() < needed) note("the file " + e->name + " is cut short by its cluster chain");
  return std::make_unique<FatFile>(volume_, std::move(clusters), e->size);
}

bool FatDrive::fileExists(const std::string& path) { return findEntry(path, false) != nullptr; }

// findEntry() looks for one kind at a time, so files and directories are asked for in turn; a
// volume label does not take a name.
bool FatDrive::nameTaken(const std::string& path) {
  return findEntry(path, false) != nullptr || findEntry(path, true) != nullptr;
}

}  // namespace media
