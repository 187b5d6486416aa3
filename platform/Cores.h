#pragma once
// How many cores this process may run on.

namespace velmark {

// The cores of the process's affinity mask (as narrowed by taskset or a container's cpuset),
// at least 1; the machine's count when the mask cannot be read. Work is split over threads
// only when this is more than 1: on one core a second thread only takes turns with the first.
unsigned UsableCores();

}  // namespace velmark
