/*
 * Builds the display context for one pane side from the shared state, taking settings from the
 * last comparison when there is one, otherwise from the options.
 */
#include "visual/panes/PaneContext.h"

namespace velmark {

ShowContext PaneContext::Show(int side) const
{
    ShowContext show;
    show.compared = compared;
    show.side = side;
    if (env.comparison)
        show.settings = env.comparison->Settings();
    else if (env.options)
        show.settings = EngineSettings::From(*env.options, MatchThresholds::Visual());
    show.rules = env.rules;
    return show;
}

}  // namespace velmark
