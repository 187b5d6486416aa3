#include "engine/compare/EngineSettings.h"

namespace velmark {
namespace {

// The level whose limits these are (a record holding an unknown level keeps older limits).
uint32_t LevelOf(const CompareLevelLimits& limits)
{
    if (limits.never)
        return 0;
    if (limits.unlimited)
        return 3;
    return limits.unpairedBelow <= 11 ? 1 : 2;
}

}  // namespace

EngineSettings EngineSettings::From(const CompareOptions& options, MatchThresholds thresholds)
{
    EngineSettings s;
    s.mode = options.Mode();
    s.ignoreAttributes = options.IgnoreAttributes != 0;
    s.ignoreValues = options.IgnoreValues != 0;
    s.uniqueAttributes = options.UniqueAttributes != 0;
    s.ignoreOrderElements = options.IgnoreOrderElements != 0;
    s.limits = options.Limits();
    s.compareLevel = options.CompareLevel <= CompareLevelValue::Full ? options.CompareLevel : LevelOf(s.limits);
    s.thresholds = thresholds;
    return s;
}

}  // namespace velmark
