/*
 * Serves the media drives with host image files, folders of images and a decoder. A folder is
 * opened by path once; listing it, examining entries and opening images then go through the same
 * directory handle, so they stay with that directory even if its path is renamed meanwhile.
 */
#include "host/posix_media_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/decoder_process.h"
#include "host/directory_handle.h"
#include "host/host_image_file.h"
#include "host/host_paths.h"

namespace host {

namespace {

using platform::ImageFolder;
using platform::MediaHost;
using platform::Status;

/// A folder of images held by its directory handle.
class HostImageFolder : public ImageFolder {
 public:
  // Shared ownership lets open() pass the handle on to image files.
  explicit HostImageFolder(DirectoryHandle handle)
      : handle_(std::make_shared<DirectoryHandle>(std::move(handle))) {}

  // The folder is read through a descriptor of its own, so that the
  // handle is left as it was.
  bool list(std::vector<std::string>& names) const override {
    // Opening "." anew gives a separate read position, which a duplicated descriptor would share
    // with the handle.
    int listing = ::openat(handle_->fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return false;
    DIR* d = ::fdopendir(listing);
    // On success the stream owns the descriptor and closedir closes it; on failure it must be
    // closed here.
    if (!d) {
      ::close(listing);
      return false;
    }
    while (dirent* e = ::readdir(d)) {
      // This drops "." and ".." along with hidden files. Names are appended to what the caller's
      // list already holds.
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return true;
  }

  EntryKind kindOf(const std::string& name) const override {
    struct stat st {};
    // A symbolic link is examined itself, so it comes out as Special whatever it points to. Any
    // failure, not just an absent entry, gives Missing.
    if (::fstatat(handle_->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return EntryKind::Missing;
    }
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
    return EntryKind::Special;
  }

  std::shared_ptr<platform::ImageFile> open(const std::string& name) const override {
    return HostImageFile::openIn(handle_, name);
  }

  void removeLeftoverCopies(const std::vector<std::string>& images) const override {
    // The qualifier is needed: a plain call would find this method, not the function of the
    // namespace.
    host::removeLeftoverCopies(*handle_, images);
  }

 private:
  std::shared_ptr<DirectoryHandle> handle_;
};

class PosixMediaHost : public MediaHost {
 public:
  explicit PosixMediaHost(std::shared_ptr<platform::Decoder> decoder)
      : decoder_(decoder ? std::move(decoder) : std::make_shared<DecoderProcess>()) {}

  PathKind pathKind(const std::string& path) override {
    // The two PathKind enums are distinct types, so each value is translated by name and neither
    // depends on the other's order.
    switch (host::pathKind(path)) {
      case host::PathKind::Missing:
        return PathKind::Missing;
      case host::PathKind::Directory:
        return PathKind::Directory;
      case host::PathKind::File:
        return PathKind::File;
      case host::PathKind::BlockDevice:
        return PathKind::BlockDevice;
      case host::PathKind::Other:
        break;
    }
    return PathKind::Other;
  }

  Status openImage(const std::string& path, bool followLink,
                   std::shared_ptr<platform::ImageFile>& out) override {
    // Cleared so that an error left by an earlier call is not reported as the reason; a failure
    // that sets none becomes EIO.
    errno = 0;
    out = HostImageFile::openPath(path, followLink);
    if (out) return Status();
    const int error = errno ? errno : EIO;
    return Status(error == ENOENT ? Status::Code::NotFound : Status::Code::IoError,
                  std::strerror(error));
  }

  std::shared_ptr<ImageFolder> openFolder(const std::string& path) override {
    DirectoryHandle handle = DirectoryHandle::openPath(path);
    if (!handle.valid()) return nullptr;
    return std::make_shared<HostImageFolder>(std::move(handle));
  }

  platform::Decoder& decoder() override { return *decoder_; }

 private:
  std::shared_ptr<platform::Decoder> decoder_;
};

}  // namespace

std::shared_ptr<platform::MediaHost> makePosixMediaHost(
    std::shared_ptr<platform::Decoder> decoder) {
  return std::make_shared<PosixMediaHost>(std::move(decoder));
}

}  // namespace host
