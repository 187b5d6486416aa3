#pragma once
// The settings a comparison works with, copied from the settings record before each comparison
// so that one comparison never sees a half-changed record.
#include "engine/options/CompareOptions.h"

#include <cstdint>

namespace velmark {

// Sizes at which child lists and group tables are looked up through a hash index instead of a
// linear scan. The visual program indexes from 11 entries, the library from 5; the results are
// the same either way, only the speed differs.
struct MatchThresholds {
    uint32_t indexFrom = 11;  // a list of at least this many entries is indexed

    static constexpr MatchThresholds Visual() { return {11}; }
    static constexpr MatchThresholds Library() { return {5}; }
    // A list of at most this many entries is scanned linearly.
    constexpr uint32_t LinearUpTo() const { return indexFrom - 1; }
};

struct EngineSettings {
    int mode = 0;  // comparison mode 0..3: bit 0 ignores white space, bit 1 letter case
    bool ignoreAttributes = false;
    bool ignoreValues = false;
    bool uniqueAttributes = false;
    bool ignoreOrderElements = true;
    uint32_t compareLevel = 3;  // 0 Strict, 1 Fast, 2 Normal, 3 Full
    CompareLevelLimits limits{};
    MatchThresholds thresholds = MatchThresholds::Visual();

    // The engine copies of `options`; a level outside 0..3 keeps the record's last valid limits.
    static EngineSettings From(const CompareOptions& options, MatchThresholds thresholds);
};

}  // namespace velmark
