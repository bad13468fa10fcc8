#pragma once
// `dravento --add`: disks catalogued from the command line, without a
// question, into the catalogue G would load, which is then written as W
// writes it, once, at the end.

#include <atomic>
#include <functional>
#include <memory>

#include "dravento/command_arguments.h"
#include "platform/media_host.h"
#include "platform/platform.h"

namespace dravento {

/// Makes the media host one reader of disks reads through (each reader has
/// its own, with its own decoder), whose decoding a set `cancel` ends.
using MediaHostMaker =
    std::function<std::shared_ptr<platform::MediaHost>(const std::atomic<bool>* cancel)>;

/// Runs `r` (an Add request) on `os`, whose screen and error stream take
/// UTF-8 as it stands. Each disk of each source is read as the A command
/// reads it and added in the order of the sources; one that cannot be read
/// is reported on a line of its own. Returns 0 when every disk was added,
/// 1 when some were refused, 2 on an error that left the catalogue file as
/// it was (arguments, a catalogue that cannot be loaded, a full table, a
/// failed write) and 130 when the run was stopped by Ctrl-C (nothing is
/// written then either).
/// The disks are read `r.jobs` at a time, or else `defaultJobs`.
int runAdd(platform::Platform& os, const CommandRequest& r, const MediaHostMaker& makeHost,
           unsigned defaultJobs);

}  // namespace dravento
