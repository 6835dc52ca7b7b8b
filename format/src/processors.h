// How many processors this process may run on: what the reader's threads
// are counted from.
#ifndef VX_FORMAT_PROCESSORS_H
#define VX_FORMAT_PROCESSORS_H

namespace vxformat::internal {

// The processors of the process's affinity (under `taskset`, a job object
// or a host that pins itself, fewer than the machine has); at least 1.
unsigned UsableProcessors();

}  // namespace vxformat::internal

#endif  // VX_FORMAT_PROCESSORS_H
