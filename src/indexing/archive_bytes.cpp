/*
 * Gives reads at any offset from a source that can only be read forward, by keeping one window of
 * the stretch read last. A read copies from that window and refills it whenever the next wanted
 * byte lies outside. A refill reads on from the file's place, or opens the file again and skips
 * forward when the offset lies behind it. Meeting the end fixes the length, and from then on reads
 * at or past it return at once.
 */
#include "indexing/archive_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace indexing {

std::string ArchiveBytes::bytesAt(uint64_t offset, size_t n) {
  std::string out(n, '\0');
  out.resize(readAt(offset, out.data(), n));
  return out;
}

size_t MemoryBytes::readAt(uint64_t offset, void* out, size_t n) {
  if (offset >= bytes_.size()) return 0;
  size_t got = std::min<uint64_t>(n, bytes_.size() - offset);
  std::memcpy(out, bytes_.data() + offset, got);
  return got;
}

FileBytes::FileBytes(platform::Platform& os, std::string path, std::vector<std::string>* problems)
    : os_(os), path_(std::move(path)), problems_(problems) {
  window_.reserve(kWindow);
}

FileBytes::~FileBytes() {
  if (file_) file_->close();
}

bool FileBytes::open() {
  if (file_) file_->close();
  file_ = os_.open(path_, platform::OpenMode::Read);
  if (file_ && problems_) {
    problems_->insert(problems_->end(), file_->problems().begin(), file_->problems().end());
  }
  filePlace_ = 0;
  return file_ != nullptr;
}

void FileBytes::readOnTo(uint64_t offset) {
  unsigned char scratch[8192];
  while (file_ && filePlace_ < offset) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(offset - filePlace_, sizeof scratch));
    size_t got = file_->read(scratch, want);
    if (got == 0) {
      // A skip that runs into the end learns the length as well; fillFrom then finds the place
      // short of its offset and leaves the window empty, which ends readAt.
      size_ = static_cast<int64_t>(filePlace_);
      return;
    }
    filePlace_ += got;
  }
}

void FileBytes::fillFrom(uint64_t offset) {
  window_.clear();
  windowStart_ = offset;
  if (offset < filePlace_ && !open()) return;
  readOnTo(offset);
  if (!file_ || filePlace_ < offset) return;
  window_.resize(kWindow);
  size_t got = 0;
  // A read may give fewer bytes than asked for, so just a read of none counts as the end.
  while (got < kWindow) {
    size_t more = file_->read(window_.data() + got, kWindow - got);
    if (more == 0) break;
    got += more;
  }
  window_.resize(got);
  filePlace_ += got;
  if (got < kWindow) size_ = static_cast<int64_t>(filePlace_);
}

size_t FileBytes::readAt(uint64_t offset, void* out, size_t n) {
  if (size_ >= 0 && offset >= static_cast<uint64_t>(size_)) return 0;
  auto* to = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < n) {
    uint64_t at = offset + done;
    if (at < windowStart_ || at >= windowStart_ + window_.size()) {
      fillFrom(at);
      if (window_.empty()) break;
    }
    size_t from = static_cast<size_t>(at - windowStart_);
    size_t take = std::min(n - done, window_.size() - from);
    std::memcpy(to + done, window_.data() + from, take);
    done += take;
  }
  return done;
}

uint64_t FileBytes::size() {
  if (size_ < 0) {
    // Read on window by window: the last one stays.
    uint64_t next = std::max<uint64_t>(filePlace_, windowStart_ + window_.size());
    // For a file of exactly three windows the fourth fill comes back empty, so the saved third
    // window is put back.
    while (size_ < 0 && file_) {
      std::vector<unsigned char> last = window_;
      uint64_t lastStart = windowStart_;
      fillFrom(next);
      if (window_.empty()) {  // the end fell on the window's edge: keep the last one
        window_ = std::move(last);
        windowStart_ = lastStart;
        break;
      }
      next = windowStart_ + window_.size();
    }
    // Without an open file the loop does not run, and the place of 0 becomes the length.
    if (size_ < 0) size_ = static_cast<int64_t>(filePlace_);
  }
  return static_cast<uint64_t>(size_);
}

}  // namespace indexing
