/*
 * Reads disks on several threads and hands the readings back in disk order. Each thread claims the
 * next index under one mutex, reads without holding it and files the result by index; take() waits
 * for its index and moves the window that lets readers go further. The disks and settings passed
 * by reference must outlive the object, whose destructor joins the threads.
 */
#include "dravento/disk_readers.h"

#include <chrono>

namespace dravento {

namespace {

constexpr auto kTick = std::chrono::milliseconds(100);

}  // namespace

DiskReaders::DiskReaders(unsigned jobs, const std::vector<drives::SourceDisk>& disks,
                         const ReaderSettings& settings,
                         const std::function<std::shared_ptr<platform::MediaHost>()>& makeHost,
                         std::atomic<bool>& stop)
    : disks_(disks), settings_(settings), stop_(stop), ahead_(size_t{jobs} * 4) {
  // The factory is captured by copy, so a thread can use it after the constructor has returned.
  for (unsigned j = 0; j < jobs; ++j) readers_.emplace_back([this, makeHost] { read(makeHost); });
}

DiskReaders::~DiskReaders() {
  {
    std::lock_guard<std::mutex> hold(guard_);
    // Opens the window for readers held back by it; unless stopped, they read the disks left.
    taken_ = disks_.size();  // nothing more to wait for
  }
  changed_.notify_all();
  for (std::thread& t : readers_) t.join();
}

void DiskReaders::read(const std::function<std::shared_ptr<platform::MediaHost>()>& makeHost) {
  std::shared_ptr<platform::MediaHost> host = makeHost();
  indexing::DetachedReader reader(settings_.cfg, settings_.start, settings_.limits,
                                  settings_.coreLeft, host->decoder(), &stop_);
  reader.takeNotes(settings_.notes);
  for (;;) {
    size_t i = 0;
    {
      std::unique_lock<std::mutex> hold(guard_);
      for (;;) {
        if (stop_.load() || next_ >= disks_.size()) return;
        // With 2 jobs the window is 8: once disk 0 is taken, disks up to number 8 may be started.
        if (next_ < taken_ + ahead_) break;
        // Timed, so that a stop set without a notification is noticed within about 100 ms.
        changed_.wait_for(hold, kTick);
      }
      i = next_++;
    }
    const drives::SourceDisk& disk = disks_[i];
    indexing::DetachedReading reading;
    if (disk.refusal.empty())
      reading = reader.read({disk.drive(host), disk.fileName}, settings_.names);
    {
      std::lock_guard<std::mutex> hold(guard_);
      read_.emplace(i, std::move(reading));
    }
    changed_.notify_all();
  }
}

std::optional<indexing::DetachedReading> DiskReaders::take(size_t i,
                                                           const std::function<void()>& waiting) {
  std::unique_lock<std::mutex> hold(guard_);
  for (;;) {
    if (auto found = read_.find(i); found != read_.end()) {
      indexing::DetachedReading reading = std::move(found->second);
      read_.erase(found);
      taken_ = i + 1;
      hold.unlock();
      changed_.notify_all();
      return reading;
    }
    if (stop_.load()) return std::nullopt;
    if (changed_.wait_for(hold, kTick) == std::cv_status::timeout) {
      // The callback runs unlocked, so readers can store results meanwhile.
      hold.unlock();
      waiting();
      hold.lock();
    }
  }
}

}  // namespace dravento
