/*
 * Counts the processors in the scheduler's affinity mask, answering 1 when the call fails.
 */
#include "host/usable_cores.h"

#include <sched.h>

namespace host {

unsigned usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int n = CPU_COUNT(&set);
  return n > 0 ? static_cast<unsigned>(n) : 1u;
}

}  // namespace host
