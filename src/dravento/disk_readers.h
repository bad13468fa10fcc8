#pragma once
// The disks of a `dravento --add` run read side by side: each reader (a
// thread with its own media host, decoder process and machine) takes the
// next disk not yet taken, and the readings wait for the run to take them
// in order. Readers stay at most a few disks ahead of the run, so that the
// readings waiting are few whatever order they finish in.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "drives/source_disks.h"
#include "indexing/detached_reading.h"
#include "indexing/scan_notes.h"
#include "platform/media_host.h"

namespace dravento {

/// What a reader needs to read disks as the run's program would.
struct ReaderSettings {
  config::ConfigRecord cfg;
  program::StartClock start;
  catalogue::CatalogueLimits limits;
  std::function<uint32_t()> coreLeft;  // callable from any reader
  indexing::DiskNames names = indexing::DiskNames::Labels;
  indexing::NoteTaking notes;  // for the catalogue's companion index
};

class DiskReaders {
 public:
  /// Starts `jobs` readers over `disks`, each with a media host from
  /// `makeHost`; a set `stop` makes them stop soon, the reading under way
  /// included.
  DiskReaders(unsigned jobs, const std::vector<drives::SourceDisk>& disks,
              const ReaderSettings& settings,
              const std::function<std::shared_ptr<platform::MediaHost>()>& makeHost,
              std::atomic<bool>& stop);
  /// Waits for the readers to end (set `stop` first to end them early).
  ~DiskReaders();
  DiskReaders(const DiskReaders&) = delete;
  DiskReaders& operator=(const DiskReaders&) = delete;

  /// The reading of disk `i` (taken in order, from 0), once it is read;
  /// none when the run stopped first. `waiting` is called about ten times
  /// a second while it waits. A disk with a refusal is not read: its
  /// reading is empty.
  std::optional<indexing::DetachedReading> take(size_t i, const std::function<void()>& waiting);

 private:
  void read(const std::function<std::shared_ptr<platform::MediaHost>()>& makeHost);

  const std::vector<drives::SourceDisk>& disks_;
  const ReaderSettings& settings_;
  std::atomic<bool>& stop_;
  const size_t ahead_;  // how far beyond the disk the run waits for readers may go
  std::mutex guard_;
  std::condition_variable changed_;
  size_t next_ = 0;   // the next disk to read
  size_t taken_ = 0;  // the disks the run has taken
  std::map<size_t, indexing::DetachedReading> read_;
  std::vector<std::thread> readers_;
};

}  // namespace dravento
