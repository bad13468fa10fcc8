/*
 * Serves DOS file requests from a host directory tree. A path is split, its directories are
 * resolved one by one to host names, and the last component is looked up; the resulting Place is
 * what open, remove, rename and replace act on, while a search takes a snapshot of the final
 * directory. The const lookups share kept_, which remembers a directory's names until its identity
 * or times differ. Methods that change the tree call forgetNames() before touching it. confined_
 * decides whether links are followed and whether a path may leave root_.
 */
#include "media/host_directory_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "media/dos_alias.h"
#include "media/listed_search.h"
#include "media/posix_file.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"

namespace platform {

namespace {

// writeLabel fills this file and renames it over the label file, so a failed write leaves the old
// label in place. Both lie in the root directory, which keeps the rename within one directory.
constexpr const char* kLabelScratch = ".dravento-label.new";

FoundEntry foundEntry(const std::string& dosName, uint8_t attributes, const struct stat& info) {
  FoundEntry e;
  e.attributes = attributes;
  DosStamp stamp = dosStampFor(info.st_mtime);
  e.date = stamp.date;
  e.time = stamp.time;
  if (S_ISREG(info.st_mode)) {
    // The DOS size has 32 bits: a file of 5,000,000,000 bytes is reported as 4,294,967,295, where
    // a plain cast would wrap to 705,032,704.
    e.size = info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
  }
  size_t n = std::min(dosName.size(), sizeof e.name - 1);
  std::memcpy(e.name, dosName.data(), n);
  return e;
}

std::string join(const std::string& dir, const std::string& name) {
  // Keeps a start of "/" from giving "//name".
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

/// The entry a path component names: the exact host name first, then the
/// DOS name (plain or alias), then the host name without regard to case.
template <typename Entry>
const Entry* bestMatch(const std::vector<Entry>& entries, const std::string& host,
                       const std::string& component) {
  // Three whole passes, not one pass with three tests: with README.TXT listed before readme.txt, a
  // request for "readme.txt" must reach the second entry, although the first already matches as a
  // DOS name.
  for (const Entry& e : entries) {
    if (e.host == host) return &e;
  }
  for (const Entry& e : entries) {
    if (sameDosName(e.dos, component)) return &e;
  }
  for (const Entry& e : entries) {
    // A host name that utf8ToCp437 cannot convert is skipped here, so only the two passes above
    // can find it.
    if (auto cp = utf8ToCp437(e.host); cp && sameDosName(*cp, component)) return &e;
  }
  return nullptr;
}

/// Whether a directory last changed long enough ago that a change now
/// would give it a different modification time.
bool settled(const struct stat& dir) {
  // Compares whole seconds strictly: a directory changed at second 100 counts as settled from
  // second 104 on. A time in the future is unsettled until the clock has passed it.
  constexpr time_t kSettleSeconds = 3;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return dir.st_mtim.tv_sec + kSettleSeconds < now.tv_sec;
}

// The prefix keeps two listings of one path apart, because listable() may hide the label files at
// the root but not elsewhere: "/d" is kept as "R/d" or "D/d".
std::string keyFor(const std::string& dir, bool atRoot) {
  return (atRoot ? "R" : "D") + dir;
}

bool isAbsolute(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

}  // namespace

// Bytes below 0x80 pass unchanged; each other byte becomes the UTF-8 form of its glyph, so the
// result can be longer than the input: byte 0x82 (é) turns into two bytes.
std::string hostNameFor(const std::string& cp437Name) {
  std::string out;
  for (char c : cp437Name) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else {
      appendUtf8(out, cp437Glyph(b));
    }
  }
  return out;
}

// An existing entry is addressed by its real host name, whichever spelling or alias was asked for;
// a new one gets the name as typed.
std::string HostDirectoryDrive::Place::hostPath() const {
  return join(dir, found ? entry.host : hostNameFor(leaf));
}

HostDirectoryDrive::HostDirectoryDrive(std::string root, bool confined)
    : root_(std::move(root)), confined_(confined) {}

bool HostDirectoryDrive::listable(bool atRoot, std::string_view host) const {
  if (host.empty() || host == "." || host == "..") return false;
  // The length 2 is needed, since the set would otherwise end at its NUL. findEntry also passes
  // names taken from a request here: a slash would reach into another directory, and a NUL would
  // cut the path short.
  if (host.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) return false;
  return !(atRoot && confined_ && (host == kLabelFile || host == kLabelScratch));
}

void HostDirectoryDrive::reset() { forgetNames(); }

// Device and inode notice another directory put at the same path; the change time notices a
// modification time that was set back.
bool HostDirectoryDrive::KeptNames::sameDirectory(const struct stat& now) const {
  return now.st_dev == device && now.st_ino == inode &&
         now.st_mtim.tv_sec == modified.tv_sec && now.st_mtim.tv_nsec == modified.tv_nsec &&
         now.st_ctim.tv_sec == changed.tv_sec && now.st_ctim.tv_nsec == changed.tv_nsec;
}

void HostDirectoryDrive::keepNames(const std::string& dir, bool atRoot, const struct stat& self,
                                   const std::vector<Listed>& entries) const {
  std::string key = keyFor(dir, atRoot);
  // A directory changed within the last few seconds may change again
  // without getting a different time (file systems keep coarse times).
  if (!settled(self)) {
    kept_.erase(key);
    return;
  }
  // At the limit the whole table is emptied instead of choosing a victim. Refreshing a directory
  // that is already kept adds no entry and so clears nothing.
  if (kept_.size() >= kMostKept && kept_.find(key) == kept_.end()) kept_.clear();
  KeptNames& kept = kept_[key];
  kept.device = self.st_dev;
  kept.inode = self.st_ino;
  kept.modified = self.st_mtim;
  kept.changed = self.st_ctim;
  kept.names.clear();
  kept.names.reserve(entries.size());
  for (const Listed& e : entries) kept.names.push_back({e.host, e.dos});
}

// The pointer leads into kept_ and ends with the next change to that table, so a caller must be
// done with it before calling list() with `keep` or forgetNames().
const HostDirectoryDrive::KeptNames* HostDirectoryDrive::keptNames(const std::string& dir,
                                                                   bool atRoot) const {
  auto it = kept_.find(keyFor(dir, atRoot));
  if (it == kept_.end()) return nullptr;
  struct stat now {};
  if (stat(dir.c_str(), &now) == 0 && it->second.sameDirectory(now)) return &it->second;
  kept_.erase(it);
  return nullptr;
}

std::vector<HostDirectoryDrive::Listed> HostDirectoryDrive::list(const std::string& dir,
                                                                 bool atRoot,
                                                                 bool keep) const {
  std::vector<Listed> entries;
  DIR* d = opendir(dir.c_str());
  if (!d) return entries;
  int dfd = dirfd(d);
  // The directory's times before its entries are read: a change while they
  // are read makes the names kept from them stale at once.
  struct stat self {};
  // A failed fstat only gives up keeping the names; the listing itself goes on.
  keep = keep && fstat(dfd, &self) == 0;
  // Names first, sorted, then each one's kind and times: the entries come
  // out in byte order without moving whole entries around.
  std::vector<std::string> hostNames;
  while (dirent* e = readdir(d)) {
    if (listable(atRoot, e->d_name)) hostNames.emplace_back(e->d_name);
  }
  std::sort(hostNames.begin(), hostNames.end());
  entries.reserve(hostNames.size());
  const int flags = confined_ ? AT_SYMLINK_NOFOLLOW : 0;
  size_t listed = 0;
  for (std::string& name : hostNames) {
    Listed item;
    // An entry deleted since readdir is passed over, as is a dangling link on an unconfined drive.
    // On a confined drive a link reports its own type and drops out at the next test.
    if (fstatat(dfd, name.c_str(), &item.info, flags) != 0) continue;
    if (!S_ISREG(item.info.st_mode) && !S_ISDIR(item.info.st_mode)) continue;
    item.host = name;
    entries.push_back(std::move(item));
    // Closes the gaps left by skipped names, so that hostNames[i] belongs to entries[i] when the
    // DOS names are handed out by index. If the second of three names is a socket, the third moves
    // from slot 2 to slot 1. The test avoids moving a string onto itself.
    if (&hostNames[listed] != &name) hostNames[listed] = std::move(name);
    ++listed;
  }
  closedir(d);
  hostNames.resize(listed);
  std::vector<std::string> dosNames = assignDosNames(hostNames);
  for (size_t i = 0; i < entries.size(); ++i) entries[i].dos = std::move(dosNames[i]);
  if (keep) keepNames(dir, atRoot, self, entries);
  return entries;
}

bool HostDirectoryDrive::findEntry(const std::string& dir, bool atRoot,
                                   const std::string& component, Listed& out) const {
  std::string host = hostNameFor(component);
  if (!confined_) {
    // The working directory: a name that exists as given is taken at once.
    struct stat info {};
    if (stat(join(dir, host).c_str(), &info) == 0 &&
        (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
      out.host = host;
      out.info = info;
      // This is the component in upper case, not an alias assigned by a listing.
      out.dos = dosUpper(component);
      return true;
    }
  }
  if (const KeptNames* kept = keptNames(dir, atRoot)) {
    const KeptNames::Name* name = bestMatch(kept->names, host, component);
    // A miss is final here: the directory has not changed since it was listed, so reading it again
    // would show no more.
    if (!name) return false;
    struct stat info {};
    int flags = confined_ ? AT_SYMLINK_NOFOLLOW : 0;
    // Kind, size and times are fetched afresh, because writing to a file does not alter its
    // directory's times and so does not make the kept names stale.
    if (fstatat(AT_FDCWD, join(dir, name->host).c_str(), &info, flags) == 0 &&
        (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
      out.host = name->host;
      out.dos = name->dos;
      out.info = info;
      return true;
    }
    // Out of step with the directory after all: read it afresh.
  }
  // The exact host name wins over every other match, so a name that exists
  // as given and would be listed is taken without reading the directory.
  if (confined_ && listable(atRoot, host)) {
    struct stat info {};
    if (fstatat(AT_FDCWD, join(dir, host).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
      out.host = host;
      out.info = info;
      // DOS names are assigned from a whole listing, which this shortcut avoids.
      out.dos.clear();
      return true;
    }
  }
  std::vector<Listed> entries = list(dir, atRoot, true);
  const Listed* e = bestMatch(entries, host, component);
  if (!e) return false;
  out = *e;
  return true;
}

bool HostDirectoryDrive::resolveDirectory(const std::vector<std::string>& parts, size_t count,
                                          bool absolute, std::string& dir, bool& atRoot) const {
  std::vector<std::string> trail;  // host names below the start
  // On a confined drive an absolute path starts at the root too, so "\A\B" and "A\B" name the same
  // entry.
  std::string start = (!confined_ && absolute) ? "/" : root_;
  dir = start;
  for (size_t i = 0; i < count; ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (confined_) {
        if (trail.empty()) return false;  // never above the drive's root
        trail.pop_back();
        // The path is rebuilt from the names walked so far: from "/d/A/B" it becomes "/d/A". The
        // host never sees "..", so it cannot lead out of the root.
        dir = start;
        for (const std::string& t : trail) dir = join(dir, t);
      } else {
        // Here the host interprets "..", which after a link means the parent of the link's target.
        // Recording it in the trail also ends the path's standing as the root.
        dir = join(dir, "..");
        trail.push_back("..");
      }
      continue;
    }
    Listed entry;
    if (!findEntry(dir, trail.empty(), part, entry) || !S_ISDIR(entry.info.st_mode)) return false;
    trail.push_back(entry.host);
    dir = join(dir, entry.host);
  }
  // On a confined drive "A\.." empties the trail again and counts as the root, so the label rules
  // hold there as well.
  atRoot = trail.empty() && !(absolute && !confined_);
  return true;
}

// True means only that the directory was resolved; out.found tells whether the last component
// exists. This lets callers create files and check rename targets.
bool HostDirectoryDrive::locate(const std::string& path, Place& out) const {
  std::vector<std::string> parts = splitDosPath(path);
  if (parts.empty()) return false;
  if (!resolveDirectory(parts, parts.size() - 1, isAbsolute(path), out.dir, out.atRoot)) {
    return false;
  }
  out.leaf = parts.back();
  if (out.leaf == "." || out.leaf == "..") return false;
  out.found = findEntry(out.dir, out.atRoot, out.leaf, out.entry);
  return true;
}

bool HostDirectoryDrive::isLabelName(const Place& place) const {
  if (!confined_ || !place.atRoot) return false;
  // Tests the name as typed, not the entry: listable() hides both files, so place.found is false
  // even when they exist.
  std::string host = hostNameFor(place.leaf);
  return sameDosName(host, kLabelFile) || sameDosName(host, kLabelScratch);
}

bool HostDirectoryDrive::diskSpace(DiskSpace& out) {
  struct statvfs fs {};
  if (statvfs(root_.c_str(), &fs) != 0) return false;
  // f_blocks and f_bavail count units of f_frsize; f_bsize stands in when that is reported as 0.
  // f_bavail leaves out blocks reserved for privileged users.
  uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  out = dosDiskSpace(static_cast<uint64_t>(fs.f_blocks) * unit,
                     static_cast<uint64_t>(fs.f_bavail) * unit);
  return true;
}

DiskSpace dosDiskSpace(uint64_t totalBytes, uint64_t availableBytes) {
  // DOS gives 16-bit counts: 512-byte sectors, clusters of up to 64 sectors
  // (32 KB), at most 65535 clusters, so that the bytes fit in 32 bits. A
  // larger disk is shown at that size with its free share kept, so that it
  // never looks empty when it is not.
  constexpr uint64_t kSector = 512;
  constexpr uint64_t kMaxClusters = 65535;
  // Takes the smallest cluster that keeps the count in range: 737,280 bytes give 1440 clusters of
  // one sector, 1 GiB gives 32768 clusters of 64 sectors.
  uint64_t perCluster = 1;
  while (perCluster < 64 && totalBytes / (perCluster * kSector) > kMaxClusters) perCluster *= 2;
  uint64_t clusterBytes = perCluster * kSector;
  uint64_t totalClusters = totalBytes / clusterBytes;
  uint64_t freeClusters = std::min(availableBytes / clusterBytes, totalClusters);
  if (totalClusters > kMaxClusters) {
    // Scaled before totalClusters is overwritten, and multiplied before dividing to keep
    // precision. With 100 GiB in all and 25 GiB free, 819200 of 3276800 clusters become 16383 of
    // 65535.
    freeClusters = freeClusters * kMaxClusters / totalClusters;
    totalClusters = kMaxClusters;
  }
  DiskSpace out;
  out.bytesPerSector = static_cast<uint16_t>(kSector);
  out.sectorsPerCluster = static_cast<uint16_t>(perCluster);
  out.totalClusters = static_cast<uint16_t>(totalClusters);
  out.availableClusters = static_cast<uint16_t>(freeClusters);
  return out;
}

// All matches are collected before returning, so later changes to the directory do not alter a
// running search. Null stands both for a directory that cannot be resolved and for no match.
std::unique_ptr<DirectorySearch> HostDirectoryDrive::findFirst(const std::string& pattern,
                                                               uint8_t attributes) {
  std::vector<std::string> parts = splitDosPath(pattern);
  if (parts.empty()) return nullptr;
  std::string dir;
  bool atRoot = false;
  if (!resolveDirectory(parts, parts.size() - 1, isAbsolute(pattern), dir, atRoot)) {
    return nullptr;
  }
  const std::string& mask = parts.back();
  auto search = std::make_unique<ListedSearch>();
  if (atRoot && (attributes & kVolumeLabel) && confined_) {
    if (auto label = findVolumeLabel()) {
      // findVolumeLabel gives exactly 11 characters, split like a file name into 8 and 3 with
      // blanks cut: "MY DISK 001" is matched and shown as "MY DISK.001".
      std::string name = label->substr(0, 8);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      std::string ext = label->substr(8);
      while (!ext.empty() && ext.back() == ' ') ext.pop_back();
      if (!ext.empty()) name += "." + ext;
      struct stat info {};
      lstat(labelPath().c_str(), &info);
      // Only the label file's time is wanted; the forced mode and size make foundEntry report 0
      // bytes.
      info.st_mode = S_IFREG;
      info.st_size = 0;
      if (dosMaskMatch(mask, name)) search->entries.push_back(foundEntry(name, kVolumeLabel, info));
    }
  }
  if (!atRoot && (attributes & kDirectory)) {
    // list() leaves out "." and "..", so they are made here, with the times of the directory and
    // its parent. The root gets neither.
    struct stat self {}, parent {};
    stat(dir.c_str(), &self);
    stat(join(dir, "..").c_str(), &parent);
    self.st_mode = parent.st_mode = S_IFDIR;
    if (dosMaskMatch(mask, ".")) search->entries.push_back(foundEntry(".", kDirectory, self));
    if (dosMaskMatch(mask, "..")) search->entries.push_back(foundEntry("..", kDirectory, parent));
  }
  for (const Listed& e : list(dir, atRoot)) {
    // A file ".profile" with mode 0400 gets the archive, read-only and hidden bits. Read-only
    // follows the owner's write bit, whoever runs the program.
    uint8_t bits = S_ISDIR(e.info.st_mode) ? kDirectory : kArchive;
    if (!(e.info.st_mode & S_IWUSR)) bits |= kReadOnly;
    if (e.host[0] == '.') bits |= kHidden;
    if (!dosSearchTakes(attributes, bits) || !dosMaskMatch(mask, e.dos)) continue;
    search->entries.push_back(foundEntry(e.dos, bits, e.info));
  }
  if (search->entries.empty()) return nullptr;
  return search;
}

std::string HostDirectoryDrive::labelPath() const { return join(root_, kLabelFile); }

std::optional<std::string> HostDirectoryDrive::findVolumeLabel() {
  auto file = openHostFile(labelPath(), OpenMode::Read);
  if (!file) return std::nullopt;
  char bytes[11];
  size_t n = file->read(bytes, sizeof bytes);
  std::string label(bytes, n);
  // Cuts at the first line end, so "DISK1" and a newline give "DISK1", padded below to 11
  // characters. A file holding only blanks counts as no label, which lets createVolumeLabel
  // succeed and makes renameVolumeLabel refuse.
  label = label.substr(0, label.find_first_of("\r\n"));
  if (label.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  label.resize(11, ' ');
  return label;
}

bool HostDirectoryDrive::writeLabel(const std::string& label) {
  // The label changes only where the user may write the disk's root; a
  // root without its owner's write permission counts as write-protected
  // (also for a user whom the system would let write there anyway).
  struct stat info {};
  if (stat(root_.c_str(), &info) != 0 || !(info.st_mode & S_IWUSR)) return false;
  if (access(root_.c_str(), W_OK) != 0) return false;
  std::string text = label.substr(0, 11);
  // With the text at exactly 11 bytes, the newline written after it is the twelfth, beyond what
  // findVolumeLabel reads.
  text.resize(11, ' ');
  std::string scratch = join(root_, kLabelScratch);
  forgetNames();
  auto file = openHostFile(scratch, OpenMode::Write);
  if (!file) return false;
  bool ok = file->writeBytes(text.data(), text.size()) && file->writeBytes("\n", 1);
  // close() stands first so that it runs even after a failed write, and its own failure keeps an
  // incomplete file from replacing the label.
  ok = file->close() && ok;
  if (!ok || std::rename(scratch.c_str(), labelPath().c_str()) != 0) {
    unlink(scratch.c_str());
    return false;
  }
  return true;
}

bool HostDirectoryDrive::renameVolumeLabel(const std::string& label) {
  if (!findVolumeLabel()) return false;
  return writeLabel(label);
}

bool HostDirectoryDrive::createVolumeLabel(const std::string& label) {
  if (findVolumeLabel()) return false;
  return writeLabel(label);
}

std::unique_ptr<File> HostDirectoryDrive::open(const std::string& path, OpenMode mode) {
  Place place;
  if (!locate(path, place)) return nullptr;
  if (place.found && !S_ISREG(place.entry.info.st_mode)) return nullptr;
  if (mode == OpenMode::Read) {
    // This also covers reading the label file, which the lookup never finds on a confined drive.
    // Writing needs the separate test below, since a name not found would otherwise be created.
    if (!place.found) return nullptr;
  } else if (isLabelName(place)) {
    return nullptr;
  }
  if (mode != OpenMode::Read) forgetNames();
  return openHostFile(place.hostPath(), mode, !confined_);
}

bool HostDirectoryDrive::removeFile(const std::string& path) {
  Place place;
  if (!locate(path, place) || !place.found || !S_ISREG(place.entry.info.st_mode)) return false;
  // Done before the change, so that no outcome leaves old names behind. `place` holds its own
  // strings and stays valid.
  forgetNames();
  return unlink(place.hostPath().c_str()) == 0;
}

// Directories may be renamed too. A target that resolves to any entry is refused, even if it is
// the source under another spelling.
bool HostDirectoryDrive::renameFile(const std::string& from, const std::string& to) {
  Place source, target;
  if (!locate(from, source) || !source.found || !locate(to, target)) return false;
  if (target.found || isLabelName(target)) return false;
  std::string targetPath = target.hostPath();
  // Never over a name that exists but is not listed (a link, a device).
  struct stat info {};
  // rename() would silently replace an existing file. Only ENOENT proves the name free; any other
  // error leaves that unknown and refuses.
  if (lstat(targetPath.c_str(), &info) == 0 || errno != ENOENT) return false;
  forgetNames();
  return std::rename(source.hostPath().c_str(), targetPath.c_str()) == 0;
}

// Unlike renameFile, takes only a regular file as source and may overwrite a regular target. A
// target that was found keeps its host spelling: replacing "new.txt" where "New.TXT" exists on a
// confined drive writes to "New.TXT".
bool HostDirectoryDrive::replaceFile(const std::string& from, const std::string& to) {
  Place source, target;
  if (!locate(from, source) || !source.found || !S_ISREG(source.entry.info.st_mode)) return false;
  if (!locate(to, target) || isLabelName(target)) return false;
  if (target.found && !S_ISREG(target.entry.info.st_mode)) return false;
  std::string targetPath = target.hostPath();
  if (!target.found) {
    struct stat info {};
    // The target may exist without being listed; a link or device there is refused, while a
    // missing name is free to use.
    if (lstat(targetPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  }
  forgetNames();
  return std::rename(source.hostPath().c_str(), targetPath.c_str()) == 0;
}

bool HostDirectoryDrive::fileExists(const std::string& path) {
  Place place;
  return locate(path, place) && place.found && S_ISREG(place.entry.info.st_mode);
}

}  // namespace platform
