#pragma once
// A drive whose disk is a host directory tree: DOS names and attributes for
// its entries, the volume label in a small file at its root.

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/directory_handle.h"
#include "platform/dos_alias.h"
#include "platform/drive.h"

namespace host {

/// A host directory seen as a DOS disk. Entries come in the byte order of
/// their host names; symbolic links and special files are left out (never
/// followed, never opened) on a confined drive.
class HostDirectoryDrive : public platform::Drive {
 public:
  /// The file at the root that holds the volume label; never listed.
  static constexpr const char* kLabelFile = ".dravento-label";

  /// `root` is the host directory. A confined drive (one behind a drive
  /// letter) keeps every path inside it; the working directory, which is
  /// not confined, also takes "..", absolute paths and symbolic links. A
  /// confined drive opens its root once, here (or, when it cannot be
  /// opened yet, at the first reset that can), and reaches everything
  /// beneath that handle from then on: what the path names later (another
  /// directory renamed or linked into its place) is never looked at.
  HostDirectoryDrive(std::string root, bool confined);

  void reset() override;
  bool diskSpace(platform::DiskSpace& out) override;
  std::unique_ptr<platform::DirectorySearch> findFirst(const std::string& pattern,
                                                       uint8_t attributes) override;
  std::optional<std::string> findVolumeLabel() override;
  bool renameVolumeLabel(const std::string& label) override;
  bool createVolumeLabel(const std::string& label) override;
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode) override;
  bool removeFile(const std::string& path) override;
  bool renameFile(const std::string& from, const std::string& to) override;
  bool replaceFile(const std::string& from, const std::string& to) override;
  bool fileExists(const std::string& path) override;
  std::unique_ptr<platform::File> createFile(const std::string& path) override;
  bool nameTaken(const std::string& path) override;
  std::unique_ptr<platform::FileHold> holdFile(const std::string& path) override;
  bool removeUnheldFile(const std::string& path) override;
  bool linkFile(const std::string& from, const std::string& to) override;
  bool syncDirectory(const std::string& path) override;
  std::vector<std::string> takeUnreadDirectories() override;
  /// The host directory, as a source of kind "directory".
  std::optional<platform::MediumSource> mediumSource() override;

  const std::string& root() const { return root_; }

 private:
  /// One entry of a host directory with its DOS name (empty when the entry
  /// was found by its exact host name, without reading the directory).
  struct Listed {
    std::string host;
    std::string dos;
    struct stat info {};
    platform::DosStamp stamp;  // of info.st_mtime, once `stamped`
    bool stamped = false;
  };
  /// A DOS path taken apart: the open host directory it lies in and its
  /// last component as given, with the entry that component names, if any.
  struct Place {
    DirectoryHandle dir;
    bool atRoot = false;
    std::string leaf;
    bool found = false;
    Listed entry;
    /// The entry's host name, or for a new entry the leaf's host form.
    std::string hostName() const;
  };

  /// The names of a directory's entries as one listing gave them, kept for
  /// resolving paths while the directory itself is unchanged: any change to
  /// its entries gives it a new modification time.
  struct KeptNames {
    /// An entry's host name and DOS name.
    struct Name {
      std::string host;
      std::string dos;
    };
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    std::vector<Name> names;
    bool sameDirectory(const struct stat& now) const;
  };
  /// How many directories' names are kept at most.
  static constexpr size_t kMostKept = 64;

  /// The entries of the directory the last search read, with the handle
  /// they were read through and the directory's times before the reading.
  /// The next search of the same directory takes them instead of reading it
  /// again, while its times are unchanged and old enough that a change
  /// would have changed them, so the file search and the subdirectory search
  /// of a scan share one pass over each directory, attributes and all.
  struct LastListing {
    std::vector<std::string> parts;  // the directory's components as the pattern gave them
    bool absolute = false;
    bool atRoot = false;
    DirectoryHandle dir;
    struct stat self {};
    std::vector<Listed> entries;
    int failure = 0;  // see list()
  };

  /// Whether a host name of a directory (the drive's root: `atRoot`) is
  /// one that a listing shows, as far as the name alone tells.
  bool listable(bool atRoot, std::string_view host) const;
  /// The listed entries of a host directory in byte order; `keep`: their
  /// names are kept for resolving paths. `failure` (when given) receives the
  /// errno of what kept the directory or an entry from being read, else 0.
  /// With `namesOnly` an entry whose kind the directory itself tells is not
  /// looked at, and its `info` is left empty but for that kind.
  std::vector<Listed> list(const DirectoryHandle& dir, bool atRoot, bool keep = false,
                           int* failure = nullptr, struct stat* self = nullptr,
                           bool namesOnly = false) const;
  /// Completes the entries of a names-only listing: each that `mask` (when
  /// given) takes is looked at, and dropped when it is gone or no file or
  /// directory now; the others are left as their names gave them.
  /// `failure` as for list().
  void lookAt(const DirectoryHandle& dir, std::vector<Listed>& entries, const std::string* mask,
              int* failure) const;
  void keepNames(bool atRoot, const struct stat& self, const std::vector<Listed>& entries) const;
  const KeptNames* keptNames(const DirectoryHandle& dir, bool atRoot) const;
  /// After a change made through this drive: nothing kept is trusted.
  void forgetNames() {
    kept_.clear();
    last_.reset();
  }
  /// The listing of the directory of `parts` (the pattern's components, the
  /// mask last) from the last search, if it may serve this one; it serves
  /// once. `now` receives the directory's times.
  LastListing* lastListingFor(const std::vector<std::string>& parts, bool absolute,
                              struct stat& now);
  bool findEntry(const DirectoryHandle& dir, bool atRoot, const std::string& component,
                 Listed& out) const;

  // Path resolution: every path is walked from a handle on the drive's
  // root (or, for the working directory, on "." or "/"), one component at
  // a time, and the OS only ever sees one name relative to an open
  // directory. On a confined drive no step follows a link or climbs above
  // the root, so swapping a directory for a link midway leads nowhere.
  /// How entries are reached: never through a link on a confined drive.
  Reach reach() const { return confined_ ? Reach::Beneath : Reach::FollowLinks; }
  /// fstatat flags that look at an entry as reach() would.
  int statFlags() const;
  /// The handle a path starts from.
  DirectoryHandle startOf(bool absolute) const;
  /// Walks to the directory of parts[0..count); `failure` (when given)
  /// receives the errno of a directory on the way that could not be opened.
  /// On a confined drive a path whose every component is the exact host
  /// name of a directory is opened in one step the kernel keeps beneath
  /// the root; any other path is walked a component at a time.
  bool resolveDirectory(const std::vector<std::string>& parts, size_t count, bool absolute,
                        DirectoryHandle& dir, bool& atRoot, int* failure = nullptr) const;
  bool locate(const std::string& path, Place& out) const;
  /// True when an entry that no listing shows holds the place's name.
  bool hiddenEntryAt(const Place& place) const;

  bool isLabelName(const Place& place) const;
  /// Off a confined drive: the host name of the character device that the
  /// place's leaf names (its exact name, else one that answers to it in
  /// another case), which a listing never shows; empty when there is none.
  std::string deviceAt(const Place& place) const;
  bool writeLabel(const std::string& label);
  /// Remembers that the directory of a search pattern's `parts` could not be
  /// read in full, for errno `error`.
  void noteUnread(const std::vector<std::string>& parts, int error);

  std::string root_;
  bool confined_;
  DirectoryHandle rootHandle_;                               // a confined drive's root, opened once
  mutable std::unordered_map<std::string, KeptNames> kept_;  // by device, inode and atRoot
  std::unique_ptr<LastListing> last_;
  std::vector<std::string> unread_;  // directories a search could not read in full, since the reset
  size_t unreadTold_ = 0;            // unread_ before this were handed out already
};

/// The host form (UTF-8) of a name given in code page 437.
std::string hostNameFor(const std::string& cp437Name);

/// The DOS free-space answer for a host file system of `totalBytes` with
/// `availableBytes` free: 512-byte sectors, clusters of at most 64 sectors,
/// at most 65535 clusters; a larger disk keeps its free share.
platform::DiskSpace dosDiskSpace(uint64_t totalBytes, uint64_t availableBytes);

}  // namespace host
