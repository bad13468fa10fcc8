#pragma once
// What the decoder process may do once it has started: read its requests,
// write its answers, and use memory. It can open no file, make none, start
// no program, send no signal and reach no network: no new privileges, and
// a seccomp filter that ends the process at the first system call outside
// that list.

#include <cstddef>

namespace decoder {

/// Makes this process ready to decode hostile bytes with nothing else to
/// reach: every descriptor above standard error closed, Ctrl-C left to the
/// program, no core dumps, at most `memoryBytes` of address space (none
/// under the sanitizers, which reserve far more), the C library's time
/// zone and character conversions (UTF-8) loaded while files can still be
/// read, and HOME pointing nowhere, so that libdsk looks for no settings.
void prepareProcess(size_t memoryBytes);

/// Confines the process as above; false when the system cannot (the
/// process must then not go on). A build with the sanitizers lets their
/// runtime read and write any descriptor it has and look at its own threads
/// and signals, which it needs to report anything.
bool confineProcess();
/// True in a build with the sanitizers.
bool sanitizedBuild();

}  // namespace decoder
