#pragma once
// How many processors this process may run on.

namespace host {

/// The processors the process may use (its affinity), at least 1.
unsigned usableCores();

}  // namespace host
