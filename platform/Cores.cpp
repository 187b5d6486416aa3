/*
 * Counts the cores of the process's affinity mask, or else the machine's thread count.
 */
#include "platform/Cores.h"

#include <sched.h>

#include <thread>

namespace velmark {

unsigned UsableCores()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    const unsigned machine = std::thread::hardware_concurrency();
    // hardware_concurrency may give 0 when the count is unknown, so 1 is the floor.
    return machine > 0 ? machine : 1;
}

}  // namespace velmark
