/*
 * Turns the main window rectangle saved in the settings into a placement: the stored rectangle,
 * maximized, or the system default.
 */
#include "visual/shell/WindowPlacement.h"

#include "settings/store/VisualSettings.h"

namespace velmark {

WindowPlacement WindowPlacement::FromStored(const VisualSettings& s, int32_t desktopWidth, int32_t desktopHeight)
{
    WindowPlacement p;
    const int32_t none = VisualSettings::kNoPosition;
    if (s.LeftMainPos == none || s.TopMainPos == none || s.RightMainPos == none || s.BottomMainPos == none)
        return p;
    // The differences are taken in 64 bits, so extreme stored edges cannot overflow the
    // subtraction.
    const int64_t width = int64_t{s.RightMainPos} - s.LeftMainPos;
    const int64_t height = int64_t{s.BottomMainPos} - s.TopMainPos;
    // This is tested before the negative-edge check, so a desktop-sized rectangle with a negative
    // left still opens maximized; for example, width 1920 on a 1920-wide desktop.
    if (width >= desktopWidth || height >= desktopHeight) {
        p.maximized = true;
        return p;
    }
    if (s.LeftMainPos < 0 || s.TopMainPos < 0 || width < 40 || height < 40)
        return p;
    p.useDefault = false;
    p.left = s.LeftMainPos;
    p.top = s.TopMainPos;
    p.width = static_cast<int32_t>(width);
    p.height = static_cast<int32_t>(height);
    return p;
}

}  // namespace velmark
