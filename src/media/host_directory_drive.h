#pragma once
// A drive whose disk is a host directory tree: DOS names and attributes for
// its entries, the volume label in a small file at its root.

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

#include "platform/drive.h"

namespace platform {

/// A host directory seen as a DOS disk. Entries come in the byte order of
/// their host names; symbolic links and special files are left out (never
/// followed, never opened) on a confined drive.
class HostDirectoryDrive : public Drive {
 public:
  /// The file at the root that holds the volume label; never listed.
  static constexpr const char* kLabelFile = ".dravento-label";

  /// `root` is the host directory. A confined drive (one behind a drive
  /// letter) keeps every path inside it; the working directory, which is
  /// not confined, also takes "..", absolute paths and symbolic links.
  HostDirectoryDrive(std::string root, bool confined);

  void reset() override;
  bool diskSpace(DiskSpace& out) override;
  std::unique_ptr<DirectorySearch> findFirst(const std::string& pattern,
                                             uint8_t attributes) override;
  std::optional<std::string> findVolumeLabel() override;
  bool renameVolumeLabel(const std::string& label) override;
  bool createVolumeLabel(const std::string& label) override;
  std::unique_ptr<File> open(const std::string& path, OpenMode mode) override;
  bool removeFile(const std::string& path) override;
  bool renameFile(const std::string& from, const std::string& to) override;
  bool replaceFile(const std::string& from, const std::string& to) override;
  bool fileExists(const std::string& path) override;

  const std::string& root() const { return root_; }

 private:
  /// One entry of a host directory with its DOS name (empty when the entry
  /// was found by its exact host name, without reading the directory).
  struct Listed {
    std::string host;
    std::string dos;
    struct stat info {};
  };
  /// A DOS path taken apart: the host directory it lies in and its last
  /// component as given, with the entry that component names, if any.
  struct Place {
    std::string dir;
    bool atRoot = false;
    std::string leaf;
    bool found = false;
    Listed entry;
    std::string hostPath() const;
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

  /// Whether a host name of a directory (the drive's root: `atRoot`) is
  /// one that a listing shows, as far as the name alone tells.
  bool listable(bool atRoot, std::string_view host) const;
  /// The listed entries of a host directory in byte order; `keep`: their
  /// names are kept for resolving paths.
  std::vector<Listed> list(const std::string& dir, bool atRoot, bool keep = false) const;
  void keepNames(const std::string& dir, bool atRoot, const struct stat& self,
                 const std::vector<Listed>& entries) const;
  const KeptNames* keptNames(const std::string& dir, bool atRoot) const;
  /// After a change made through this drive: nothing kept is trusted.
  void forgetNames() { kept_.clear(); }
  bool findEntry(const std::string& dir, bool atRoot, const std::string& component,
                 Listed& out) const;
  bool resolveDirectory(const std::vector<std::string>& parts, size_t count, bool absolute,
                        std::string& dir, bool& atRoot) const;
  bool locate(const std::string& path, Place& out) const;
  bool isLabelName(const Place& place) const;
  bool writeLabel(const std::string& label);
  std::string labelPath() const;

  std::string root_;
  bool confined_;
  mutable std::unordered_map<std::string, KeptNames> kept_;  // by directory and atRoot
};

/// The host form (UTF-8) of a name given in code page 437.
std::string hostNameFor(const std::string& cp437Name);

/// The DOS free-space answer for a host file system of `totalBytes` with
/// `availableBytes` free: 512-byte sectors, clusters of at most 64 sectors,
/// at most 65535 clusters; a larger disk keeps its free share.
DiskSpace dosDiskSpace(uint64_t totalBytes, uint64_t availableBytes);

}  // namespace platform
