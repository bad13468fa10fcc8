#include "host/host_directory_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/entry_moves.h"
#include "host/posix_file.h"
#include "platform/cp437.h"
#include "platform/dos_alias.h"
#include "platform/dos_names.h"
#include "platform/listed_search.h"

namespace host {

namespace {

constexpr const char* kLabelScratch = ".dravento-label.new";

platform::FoundEntry foundEntry(const std::string& dosName, uint8_t attributes,
                                const struct stat& info, const platform::DosStamp& stamp) {
  platform::FoundEntry e;
  e.attributes = attributes;
  e.date = stamp.date;
  e.time = stamp.time;
  if (S_ISREG(info.st_mode)) {
    e.size = info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
  }
  size_t n = std::min(dosName.size(), sizeof e.name - 1);
  std::memcpy(e.name, dosName.data(), n);
  return e;
}

platform::FoundEntry foundEntry(const std::string& dosName, uint8_t attributes,
                                const struct stat& info) {
  return foundEntry(dosName, attributes, info, platform::dosStampFor(info.st_mtime));
}

/// Reads the names of the entries of an open directory from its start,
/// through the handle itself, and hands each to `take` with its kind as the
/// directory tells it (DT_UNKNOWN where it does not); false (with errno)
/// when the directory cannot be read.
template <typename Take>
bool readNames(const DirectoryHandle& dir, Take take) {
  if (lseek(dir.fd(), 0, SEEK_SET) != 0) return false;
  alignas(dirent64) char buffer[32768];
  for (;;) {
    ssize_t n = getdents64(dir.fd(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
      take(e->d_name, e->d_type);
      at += e->d_reclen;
    }
  }
}

/// The entry a path component names: the exact host name first, then the
/// DOS name (plain or alias), then the host name without regard to case.
template <typename Entry>
const Entry* bestMatch(const std::vector<Entry>& entries, const std::string& host,
                       const std::string& component) {
  for (const Entry& e : entries) {
    if (e.host == host) return &e;
  }
  for (const Entry& e : entries) {
    if (platform::sameDosName(e.dos, component)) return &e;
  }
  for (const Entry& e : entries) {
    if (auto cp = platform::utf8ToCp437(e.host); cp && platform::sameDosName(*cp, component))
      return &e;
  }
  return nullptr;
}

/// Whether a host name could answer to a DOS path component without an
/// alias (one holding no "~"): the component is its exact name, or the name
/// is the component in another case. Every match that is no alias is one
/// of these.
bool mayAnswerTo(const char* hostName, const std::string& host, const std::string& component) {
  if (host == hostName) return true;
  const size_t length = std::strlen(hostName);
  bool ascii = true;
  for (size_t i = 0; i < length && ascii; ++i) {
    ascii = static_cast<unsigned char>(hostName[i]) < 0x80;
  }
  if (ascii) {
    return length == component.size() && platform::sameDosName(hostName, component);
  }
  auto cp = platform::utf8ToCp437(hostName);
  return cp && platform::sameDosName(*cp, component);
}

/// Whether a directory last changed long enough ago that a change now
/// would give it a different modification time.
bool settled(const struct stat& dir) {
  constexpr time_t kSettleSeconds = 3;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return dir.st_mtim.tv_sec + kSettleSeconds < now.tv_sec;
}

std::string keyFor(const struct stat& dir, bool atRoot) {
  return (atRoot ? "R" : "D") + std::to_string(dir.st_dev) + ":" + std::to_string(dir.st_ino);
}

bool isAbsolute(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

}  // namespace

std::string hostNameFor(const std::string& cp437Name) {
  std::string out;
  for (char c : cp437Name) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else {
      platform::appendUtf8(out, platform::cp437Glyph(b));
    }
  }
  return out;
}

std::string HostDirectoryDrive::Place::hostName() const {
  return found ? entry.host : hostNameFor(leaf);
}

HostDirectoryDrive::HostDirectoryDrive(std::string root, bool confined)
    : root_(std::move(root)), confined_(confined) {
  if (confined_) rootHandle_ = DirectoryHandle::openPath(root_);
}

bool HostDirectoryDrive::listable(bool atRoot, std::string_view host) const {
  if (host.empty() || host == "." || host == "..") return false;
  if (host.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) return false;
  return !(atRoot && confined_ && (host == kLabelFile || host == kLabelScratch));
}

void HostDirectoryDrive::reset() {
  if (confined_ && !rootHandle_.valid()) rootHandle_ = DirectoryHandle::openPath(root_);
  forgetNames();
  unread_.clear();
  unreadTold_ = 0;
}

bool HostDirectoryDrive::KeptNames::sameDirectory(const struct stat& now) const {
  return now.st_dev == device && now.st_ino == inode && now.st_mtim.tv_sec == modified.tv_sec &&
         now.st_mtim.tv_nsec == modified.tv_nsec && now.st_ctim.tv_sec == changed.tv_sec &&
         now.st_ctim.tv_nsec == changed.tv_nsec;
}

void HostDirectoryDrive::keepNames(bool atRoot, const struct stat& self,
                                   const std::vector<Listed>& entries) const {
  std::string key = keyFor(self, atRoot);
  // A directory changed within the last few seconds may change again
  // without getting a different time (file systems keep coarse times).
  if (!settled(self)) {
    kept_.erase(key);
    return;
  }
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

const HostDirectoryDrive::KeptNames* HostDirectoryDrive::keptNames(const DirectoryHandle& dir,
                                                                   bool atRoot) const {
  struct stat now {};
  if (fstat(dir.fd(), &now) != 0) return nullptr;
  auto it = kept_.find(keyFor(now, atRoot));
  if (it == kept_.end()) return nullptr;
  if (it->second.sameDirectory(now)) return &it->second;
  kept_.erase(it);
  return nullptr;
}

std::vector<HostDirectoryDrive::Listed> HostDirectoryDrive::list(const DirectoryHandle& dir,
                                                                 bool atRoot, bool keep,
                                                                 int* failure, struct stat* selfOut,
                                                                 bool namesOnly) const {
  std::vector<Listed> entries;
  if (failure) *failure = 0;
  const int dfd = dir.fd();
  // The directory's times before its entries are read: a change while they
  // are read makes the names kept from them stale at once.
  struct stat self {};
  const bool timed = (keep || selfOut) && fstat(dfd, &self) == 0;
  keep = keep && timed;
  if (selfOut) *selfOut = timed ? self : (struct stat){};
  // Names first, sorted, then each one's kind and times: the entries come
  // out in byte order without moving whole entries around.
  struct Named {
    std::string host;
    unsigned char type;  // as the directory tells it
    bool operator<(const Named& other) const { return host < other.host; }
  };
  std::vector<Named> named;
  const bool read = readNames(dir, [&](const char* name, unsigned char type) {
    if (listable(atRoot, name)) named.push_back({name, type});
  });
  if (!read) {
    if (failure) *failure = errno;
    if (selfOut) *selfOut = (struct stat){};
    return entries;
  }
  std::sort(named.begin(), named.end());
  entries.reserve(named.size());
  std::vector<std::string> hostNames;
  hostNames.reserve(named.size());
  const int flags = statFlags();
  for (Named& name : named) {
    Listed item;
    // A file or directory that is no link is known by its name alone when
    // only names are asked for; a link (followed off a confined drive) and
    // a kind the directory does not tell are looked at.
    if (namesOnly && (name.type == DT_REG || name.type == DT_DIR)) {
      item.info.st_mode = name.type == DT_REG ? S_IFREG : S_IFDIR;
    } else if (namesOnly && name.type != DT_UNKNOWN && (name.type != DT_LNK || confined_)) {
      continue;  // a device, pipe or socket, or a link on a confined drive
    } else if (fstatat(dfd, name.host.c_str(), &item.info, flags) != 0) {
      // Gone since the directory was read is no loss; anything else is.
      if (failure && !*failure && errno != ENOENT) *failure = errno;
      continue;
    }
    if (!S_ISREG(item.info.st_mode) && !S_ISDIR(item.info.st_mode)) continue;
    item.host = name.host;
    entries.push_back(std::move(item));
    hostNames.push_back(std::move(name.host));
  }
  std::vector<std::string> dosNames = platform::assignDosNames(hostNames);
  for (size_t i = 0; i < entries.size(); ++i) entries[i].dos = std::move(dosNames[i]);
  if (keep) keepNames(atRoot, self, entries);
  return entries;
}

void HostDirectoryDrive::lookAt(const DirectoryHandle& dir, std::vector<Listed>& entries,
                                const std::string* mask, int* failure) const {
  const int flags = statFlags();
  size_t kept = 0;
  for (Listed& e : entries) {
    const bool asked = !mask || platform::dosMaskMatch(*mask, e.dos);
    if (asked) {
      if (fstatat(dir.fd(), e.host.c_str(), &e.info, flags) != 0) {
        if (failure && !*failure && errno != ENOENT) *failure = errno;
        continue;
      }
      if (!S_ISREG(e.info.st_mode) && !S_ISDIR(e.info.st_mode)) continue;
    }
    if (&entries[kept] != &e) entries[kept] = std::move(e);
    ++kept;
  }
  entries.resize(kept);
}

bool HostDirectoryDrive::findEntry(const DirectoryHandle& dir, bool atRoot,
                                   const std::string& component, Listed& out) const {
  std::string host = hostNameFor(component);
  if (!confined_) {
    // The working directory: a name that exists as given is taken at once.
    struct stat info {};
    if (fstatat(dir.fd(), host.c_str(), &info, 0) == 0 &&
        (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
      out.host = host;
      out.info = info;
      out.dos = platform::dosUpper(component);
      return true;
    }
  }
  if (const KeptNames* kept = keptNames(dir, atRoot)) {
    const KeptNames::Name* name = bestMatch(kept->names, host, component);
    if (!name) return false;
    struct stat info {};
    if (fstatat(dir.fd(), name->host.c_str(), &info, statFlags()) == 0 &&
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
    if (fstatat(dir.fd(), host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
      out.host = host;
      out.info = info;
      out.dos.clear();
      return true;
    }
  }
  // A component that is no alias and that no host name answers to names
  // nothing: the names alone tell, without working out the directory's
  // aliases. (A directory whose names are kept is read whole, so that the
  // next look-up finds them.)
  if (component.find('~') == std::string::npos) {
    struct stat self {};
    if (fstat(dir.fd(), &self) == 0 && !settled(self)) {
      bool candidate = false;
      const bool read = readNames(dir, [&](const char* name, unsigned char) {
        candidate = candidate || (listable(atRoot, name) && mayAnswerTo(name, host, component));
      });
      if (read && !candidate) return false;
    }
  }
  // Only the names take part in the match: the entry it finds is looked at
  // on its own.
  std::vector<Listed> entries = list(dir, atRoot, true, nullptr, nullptr, true);
  const Listed* e = bestMatch(entries, host, component);
  if (!e) return false;
  struct stat info {};
  if (fstatat(dir.fd(), e->host.c_str(), &info, statFlags()) != 0 ||
      !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
    return false;
  }
  out = *e;
  out.info = info;
  return true;
}

int HostDirectoryDrive::statFlags() const { return confined_ ? AT_SYMLINK_NOFOLLOW : 0; }

DirectoryHandle HostDirectoryDrive::startOf(bool absolute) const {
  if (!confined_) return DirectoryHandle::openPath(absolute ? "/" : root_);
  // A handle of its own on the root (reading a directory moves its offset),
  // opened from the one held; it takes the directory's permissions now.
  if (!rootHandle_.valid()) return DirectoryHandle();
  return DirectoryHandle(::openat(rootHandle_.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool HostDirectoryDrive::resolveDirectory(const std::vector<std::string>& parts, size_t count,
                                          bool absolute, DirectoryHandle& dir, bool& atRoot,
                                          int* failure) const {
  // The handles from the start down to the directory reached so far.
  std::vector<DirectoryHandle> trail;
  trail.push_back(startOf(absolute));
  if (!trail.back().valid()) return false;
  if (confined_ && count > 0) {
    // The exact host names win over every other match, so a path of
    // directories that exist under exactly those names is theirs.
    std::string path;
    bool exact = true;
    for (size_t i = 0; i < count && exact; ++i) {
      std::string host = hostNameFor(parts[i]);
      exact = listable(i == 0, host);
      if (i > 0) path += '/';
      path += host;
    }
    if (exact) {
      DirectoryHandle whole = openPathBeneath(trail.back().fd(), path);
      if (whole.valid()) {
        atRoot = false;
        dir = std::move(whole);
        return true;
      }
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (confined_) {
        if (trail.size() == 1) return false;  // never above the drive's root
        trail.pop_back();
      } else {
        trail.push_back(openDirectoryBelow(trail.back().fd(), "..", reach()));
        if (!trail.back().valid()) return false;
      }
      continue;
    }
    Listed entry;
    if (!findEntry(trail.back(), trail.size() == 1, part, entry) || !S_ISDIR(entry.info.st_mode)) {
      return false;
    }
    // The entry was a directory when it was looked at; opening it refuses
    // whatever stands there now unless it is a directory still (and, on a
    // confined drive, not a link).
    trail.push_back(openDirectoryBelow(trail.back().fd(), entry.host, reach()));
    if (!trail.back().valid()) {
      if (failure) *failure = errno;
      return false;
    }
  }
  atRoot = trail.size() == 1 && !(absolute && !confined_);
  dir = std::move(trail.back());
  return true;
}

bool HostDirectoryDrive::locate(const std::string& path, Place& out) const {
  std::vector<std::string> parts = platform::splitDosPath(path);
  if (parts.empty()) return false;
  if (!resolveDirectory(parts, parts.size() - 1, isAbsolute(path), out.dir, out.atRoot)) {
    return false;
  }
  out.leaf = parts.back();
  if (out.leaf == "." || out.leaf == "..") return false;
  out.found = findEntry(out.dir, out.atRoot, out.leaf, out.entry);
  return true;
}

bool HostDirectoryDrive::hiddenEntryAt(const Place& place) const {
  struct stat info {};
  return fstatat(place.dir.fd(), place.hostName().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ||
         errno != ENOENT;
}

std::string HostDirectoryDrive::deviceAt(const Place& place) const {
  if (confined_) return "";
  const std::string host = hostNameFor(place.leaf);
  struct stat info {};
  if (fstatat(place.dir.fd(), host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return S_ISCHR(info.st_mode) ? host : "";
  }
  std::string device;
  readNames(place.dir, [&](const char* name, unsigned char type) {
    if (!device.empty() || (type != DT_CHR && type != DT_UNKNOWN)) return;
    if (!listable(false, name) || !mayAnswerTo(name, host, place.leaf)) return;
    if (fstatat(place.dir.fd(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISCHR(info.st_mode)) {
      device = name;
    }
  });
  return device;
}

bool HostDirectoryDrive::isLabelName(const Place& place) const {
  if (!confined_ || !place.atRoot) return false;
  std::string host = hostNameFor(place.leaf);
  return platform::sameDosName(host, kLabelFile) || platform::sameDosName(host, kLabelScratch);
}

bool HostDirectoryDrive::diskSpace(platform::DiskSpace& out) {
  // A root that cannot be read is no disk at all, as an unreadable image is.
  DirectoryHandle root = startOf(false);
  if (!root.valid()) return false;
  struct statvfs fs {};
  if (fstatvfs(root.fd(), &fs) != 0) return false;
  uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  out = dosDiskSpace(static_cast<uint64_t>(fs.f_blocks) * unit,
                     static_cast<uint64_t>(fs.f_bavail) * unit);
  return true;
}

platform::DiskSpace dosDiskSpace(uint64_t totalBytes, uint64_t availableBytes) {
  // DOS gives 16-bit counts: 512-byte sectors, clusters of up to 64 sectors
  // (32 KB), at most 65535 clusters, so that the bytes fit in 32 bits. A
  // larger disk is shown at that size with its free share kept, so that it
  // never looks empty when it is not.
  constexpr uint64_t kSector = 512;
  constexpr uint64_t kMaxClusters = 65535;
  uint64_t perCluster = 1;
  while (perCluster < 64 && totalBytes / (perCluster * kSector) > kMaxClusters) perCluster *= 2;
  uint64_t clusterBytes = perCluster * kSector;
  uint64_t totalClusters = totalBytes / clusterBytes;
  uint64_t freeClusters = std::min(availableBytes / clusterBytes, totalClusters);
  if (totalClusters > kMaxClusters) {
    freeClusters = freeClusters * kMaxClusters / totalClusters;
    totalClusters = kMaxClusters;
  }
  platform::DiskSpace out;
  out.bytesPerSector = static_cast<uint16_t>(kSector);
  out.sectorsPerCluster = static_cast<uint16_t>(perCluster);
  out.totalClusters = static_cast<uint16_t>(totalClusters);
  out.availableClusters = static_cast<uint16_t>(freeClusters);
  return out;
}

HostDirectoryDrive::LastListing* HostDirectoryDrive::lastListingFor(
    const std::vector<std::string>& parts, bool absolute, struct stat& now) {
  if (!last_ || last_->absolute != absolute || last_->parts.size() + 1 != parts.size() ||
      !std::equal(last_->parts.begin(), last_->parts.end(), parts.begin())) {
    return nullptr;
  }
  const struct stat& then = last_->self;
  if (fstat(last_->dir.fd(), &now) != 0 || now.st_dev != then.st_dev || now.st_ino != then.st_ino ||
      now.st_mtim.tv_sec != then.st_mtim.tv_sec || now.st_mtim.tv_nsec != then.st_mtim.tv_nsec ||
      now.st_ctim.tv_sec != then.st_ctim.tv_sec || now.st_ctim.tv_nsec != then.st_ctim.tv_nsec) {
    last_.reset();
    return nullptr;
  }
  return last_.get();
}

std::unique_ptr<platform::DirectorySearch> HostDirectoryDrive::findFirst(const std::string& pattern,
                                                                         uint8_t attributes) {
  std::vector<std::string> parts = platform::splitDosPath(pattern);
  if (parts.empty()) return nullptr;
  const bool absolute = isAbsolute(pattern);
  struct stat self {};
  // The listing the last search made serves this one when it is of the
  // same directory (once: it is let go below); otherwise it is made now.
  std::unique_ptr<LastListing> listing;
  const bool fresh = !lastListingFor(parts, absolute, self);
  if (!fresh) {
    listing = std::move(last_);
  } else {
    last_.reset();
    listing = std::make_unique<LastListing>();
    int unopened = 0;
    if (!resolveDirectory(parts, parts.size() - 1, absolute, listing->dir, listing->atRoot,
                          &unopened)) {
      // A directory that is there but may not be opened is not read at all.
      if (unopened == EACCES || unopened == EPERM) noteUnread(parts, unopened);
      return nullptr;
    }
    // The names first; then every entry is looked at for a listing that is
    // kept for the next search (see below), else only those this search's
    // mask takes.
    listing->entries =
        list(listing->dir, listing->atRoot, false, &listing->failure, &listing->self, true);
    self = listing->self;
    const bool kept = listing->self.st_ino != 0 && settled(listing->self);
    lookAt(listing->dir, listing->entries, kept ? nullptr : &parts.back(), &listing->failure);
  }
  const DirectoryHandle& dir = listing->dir;
  const bool atRoot = listing->atRoot;
  const std::string& mask = parts.back();
  auto search = std::make_unique<platform::ListedSearch>();
  search->longNamesRaw = true;
  if (atRoot && (attributes & platform::kVolumeLabel) && confined_) {
    if (auto label = findVolumeLabel()) {
      std::string name = label->substr(0, 8);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      std::string ext = label->substr(8);
      while (!ext.empty() && ext.back() == ' ') ext.pop_back();
      if (!ext.empty()) name += "." + ext;
      struct stat info {};
      fstatat(dir.fd(), kLabelFile, &info, AT_SYMLINK_NOFOLLOW);
      info.st_mode = S_IFREG;
      info.st_size = 0;
      if (platform::dosMaskMatch(mask, name))
        search->entries.push_back(foundEntry(name, platform::kVolumeLabel, info));
    }
  }
  if (!atRoot && (attributes & platform::kDirectory)) {
    struct stat parent {};
    fstatat(dir.fd(), "..", &parent, 0);
    self.st_mode = parent.st_mode = S_IFDIR;
    if (platform::dosMaskMatch(mask, "."))
      search->entries.push_back(foundEntry(".", platform::kDirectory, self));
    if (platform::dosMaskMatch(mask, ".."))
      search->entries.push_back(foundEntry("..", platform::kDirectory, parent));
  }
  for (Listed& e : listing->entries) {
    uint8_t bits = S_ISDIR(e.info.st_mode) ? platform::kDirectory : platform::kArchive;
    if (!(e.info.st_mode & S_IWUSR)) bits |= platform::kReadOnly;
    if (e.host[0] == '.') bits |= platform::kHidden;
    if (!platform::dosSearchTakes(attributes, bits) || !platform::dosMaskMatch(mask, e.dos))
      continue;
    if (!e.stamped) {
      // Worked out once per listing, whichever search asks first.
      e.stamp = platform::dosStampFor(e.info.st_mtime);
      e.stamped = true;
    }
    // The host's own name of each entry, from the first on (the label
    // and the dot entries before them have none).
    search->longNames.resize(search->entries.size());
    search->longNames.push_back(e.host);
    search->entries.push_back(foundEntry(e.dos, bits, e.info, e.stamp));
  }
  if (listing->failure) noteUnread(parts, listing->failure);
  // A fresh listing of a directory that has not changed for a while is
  // kept for the next search; one that served twice is let go.
  if (fresh && listing->self.st_ino != 0 && settled(listing->self)) {
    listing->parts.assign(parts.begin(), parts.end() - 1);
    listing->absolute = absolute;
    last_ = std::move(listing);
  }
  if (search->entries.empty()) return nullptr;
  return search;
}

void HostDirectoryDrive::noteUnread(const std::vector<std::string>& parts, int error) {
  std::string path;
  for (size_t i = 0; i + 1 < parts.size(); ++i) path += "\\" + platform::dosUpper(parts[i]);
  if (path.empty()) path = "\\";
  std::string line = path + " (" + std::strerror(error) + ")";
  if (std::find(unread_.begin(), unread_.end(), line) == unread_.end()) unread_.push_back(line);
}

std::optional<platform::MediumSource> HostDirectoryDrive::mediumSource() {
  platform::MediumSource source;
  source.path = root_;
  source.kind = "directory";
  return source;
}

std::vector<std::string> HostDirectoryDrive::takeUnreadDirectories() {
  std::vector<std::string> fresh(unread_.begin() + static_cast<std::ptrdiff_t>(unreadTold_),
                                 unread_.end());
  unreadTold_ = unread_.size();
  return fresh;
}

std::optional<std::string> HostDirectoryDrive::findVolumeLabel() {
  DirectoryHandle root = startOf(false);
  if (!root.valid()) return std::nullopt;
  auto file = openFileAt(root.fd(), kLabelFile, platform::OpenMode::Read, Reach::Beneath);
  if (!file) return std::nullopt;
  char bytes[11];
  size_t n = file->read(bytes, sizeof bytes);
  std::string label(bytes, n);
  label = label.substr(0, label.find_first_of("\r\n"));
  if (label.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  // A hand-written file holds what it likes: the label is made safe as any
  // name read from a medium, and upper case as a DOS label is.
  label = platform::dosUpper(platform::safeName(label));
  label.resize(11, ' ');
  return label;
}

bool HostDirectoryDrive::writeLabel(const std::string& label) {
  DirectoryHandle root = startOf(false);
  if (!root.valid()) return false;
  // The label changes only where the user may write the disk's root; a
  // root without its owner's write permission counts as write-protected
  // (also for a user whom the system would let write there anyway).
  struct stat info {};
  if (fstat(root.fd(), &info) != 0 || !(info.st_mode & S_IWUSR)) return false;
  if (faccessat(root.fd(), ".", W_OK, 0) != 0) return false;
  std::string text = label.substr(0, 11);
  text.resize(11, ' ');
  forgetNames();
  // Whatever holds the scratch name (a file left by an interrupted write,
  // a link or a second name planted there) loses only that name; the new
  // label is written to a file made afresh.
  unlinkat(root.fd(), kLabelScratch, 0);
  auto file = createFileAt(root.fd(), kLabelScratch);
  if (!file) return false;
  bool ok = file->writeBytes(text.data(), text.size()) && file->writeBytes("\n", 1) && file->sync();
  ok = file->close() && ok;
  if (!ok || renameat(root.fd(), kLabelScratch, root.fd(), kLabelFile) != 0) {
    unlinkat(root.fd(), kLabelScratch, 0);
    return false;
  }
  syncDirectoryEntries(root.fd());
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

std::unique_ptr<platform::File> HostDirectoryDrive::open(const std::string& path,
                                                         platform::OpenMode mode) {
  Place place;
  if (!locate(path, place)) return nullptr;
  if (place.found && !S_ISREG(place.entry.info.st_mode)) return nullptr;
  // A device named by a host path (a listing sent to /dev/null) is that
  // device, read or written as it is, never a new file beside it.
  if (!place.found) {
    if (std::string device = deviceAt(place); !device.empty()) {
      return openDeviceAt(place.dir.fd(), device, mode);
    }
  }
  if (mode == platform::OpenMode::Read) {
    if (!place.found) return nullptr;
    return openFileAt(place.dir.fd(), place.hostName(), mode, reach());
  }
  if (isLabelName(place)) return nullptr;
  forgetNames();
  // Written files (listings) are never reached through a link, not even in
  // the working directory.
  return openFileAt(place.dir.fd(), place.hostName(), mode, Reach::Beneath);
}

bool HostDirectoryDrive::removeFile(const std::string& path) {
  Place place;
  if (!locate(path, place) || !place.found || !S_ISREG(place.entry.info.st_mode)) return false;
  forgetNames();
  return unlinkat(place.dir.fd(), place.hostName().c_str(), 0) == 0;
}

bool HostDirectoryDrive::renameFile(const std::string& from, const std::string& to) {
  Place source, target;
  if (!locate(from, source) || !source.found || !S_ISREG(source.entry.info.st_mode)) return false;
  if (!locate(to, target) || target.found || isLabelName(target)) return false;
  forgetNames();
  // Never over a name that exists but is not listed (a link, a device),
  // nor over one that appears meanwhile.
  return renameNoReplace(source.dir.fd(), source.hostName(), target.dir.fd(), target.hostName());
}

bool HostDirectoryDrive::replaceFile(const std::string& from, const std::string& to) {
  Place source, target;
  if (!locate(from, source) || !source.found || !S_ISREG(source.entry.info.st_mode)) return false;
  if (!locate(to, target) || isLabelName(target)) return false;
  if (target.found && !S_ISREG(target.entry.info.st_mode)) return false;
  if (!target.found) {
    struct stat info {};
    if (fstatat(target.dir.fd(), target.hostName().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode)) {
      return false;
    }
  }
  forgetNames();
  return renameat(source.dir.fd(), source.hostName().c_str(), target.dir.fd(),
                  target.hostName().c_str()) == 0;
}

bool HostDirectoryDrive::fileExists(const std::string& path) {
  Place place;
  return locate(path, place) && place.found && S_ISREG(place.entry.info.st_mode);
}

std::unique_ptr<platform::File> HostDirectoryDrive::createFile(const std::string& path) {
  Place place;
  if (!locate(path, place) || place.found || isLabelName(place)) return nullptr;
  forgetNames();
  return createFileAt(place.dir.fd(), place.hostName());
}

bool HostDirectoryDrive::nameTaken(const std::string& path) {
  Place place;
  if (!locate(path, place)) return false;
  return place.found || isLabelName(place) || hiddenEntryAt(place);
}

std::unique_ptr<platform::FileHold> HostDirectoryDrive::holdFile(const std::string& path) {
  Place place;
  if (!locate(path, place) || !place.found || !S_ISREG(place.entry.info.st_mode)) return nullptr;
  // A link (where links are followed) is no program's file: only the
  // link's own name moves.
  struct stat own {};
  if (fstatat(place.dir.fd(), place.hostName().c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(own.st_mode)) {
    return std::make_unique<platform::FileHold>();
  }
  return holdFileAt(place.dir.fd(), place.hostName());
}

bool HostDirectoryDrive::removeUnheldFile(const std::string& path) {
  Place place;
  if (!locate(path, place) || !place.found || !S_ISREG(place.entry.info.st_mode)) return false;
  forgetNames();
  return removeUnheldFileAt(place.dir.fd(), place.hostName());
}

bool HostDirectoryDrive::linkFile(const std::string& from, const std::string& to) {
  Place source, target;
  if (!locate(from, source) || !source.found || !S_ISREG(source.entry.info.st_mode)) return false;
  if (!locate(to, target) || target.found || isLabelName(target)) return false;
  forgetNames();
  return linkOrCopy(source.dir.fd(), source.hostName(), target.dir.fd(), target.hostName(),
                    reach());
}

bool HostDirectoryDrive::syncDirectory(const std::string& path) {
  std::vector<std::string> parts = platform::splitDosPath(path);
  if (parts.empty()) return false;
  DirectoryHandle dir;
  bool atRoot = false;
  return resolveDirectory(parts, parts.size() - 1, isAbsolute(path), dir, atRoot) &&
         syncDirectoryEntries(dir.fd());
}

}  // namespace host
