#pragma once
// Where the main window opens, from the rectangle stored at the last exit.
#include <cstdint>

namespace velmark {

struct VisualSettings;

struct WindowPlacement {
    bool useDefault = true;  // the system's position and size
    bool maximized = false;
    int32_t left = 0;  // the stored rectangle, when not useDefault
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    // Never stored (an edge is -111): default. As wide or as high as the desktop: default and
    // maximized. Negative left or top (closed while minimized), or narrower or lower than 40:
    // default. Otherwise the stored rectangle.
    static WindowPlacement FromStored(const VisualSettings& stored, int32_t desktopWidth, int32_t desktopHeight);
};

}  // namespace velmark
