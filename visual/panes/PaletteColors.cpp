/*
 * Judges whether a palette is dark by comparing the relative luminance of its base and text
 * colours, then adapts the pane colours to it. A table of background and text pairs, addressed
 * through pointers to members, drives the replacement of pairs that still hold their defaults.
 * ContrastRatio uses the same luminance.
 */
#include "visual/panes/PaletteColors.h"

#include <algorithm>
#include <cmath>

namespace velmark {
namespace {

double Linear(int channel)
{
    const double c = channel / 255.0;
    // Converts an 8-bit sRGB channel to linear light: 0 gives 0 and 255 gives 1.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // White gives 1 and black 0; green weighs most.
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

// A background and the text drawn on it; `background` is null for text on the window colour.
struct ColorPair {
    std::uint32_t PaneColors::*background;
    std::uint32_t PaneColors::*text;
    std::uint32_t darkBackground;
    std::uint32_t darkText;
};

// With a null background only the text is compared and replaced, and the dark background value is
// not used.
constexpr ColorPair kDarkPairs[] = {
    {&PaneColors::Header_1, &PaneColors::HeaderText_1, ColorRef(36, 84, 36), ColorRef(210, 255, 210)},
    {&PaneColors::Header_2, &PaneColors::HeaderText_2, ColorRef(100, 36, 36), ColorRef(255, 210, 210)},
    {&PaneColors::Bk_1, &PaneColors::Text_1, ColorRef(30, 64, 30), ColorRef(140, 230, 140)},
    {&PaneColors::Bk_2, &PaneColors::Text_2, ColorRef(72, 30, 30), ColorRef(255, 150, 150)},
    {nullptr, &PaneColors::DeletedElement, 0, ColorRef(255, 140, 140)},
};

}  // namespace

bool IsDarkPalette(const QPalette& palette)
{
    return Luminance(palette.color(QPalette::Base)) < Luminance(palette.color(QPalette::Text));
}

PaneColors ShownPaneColors(const PaneColors& chosen, const QPalette& palette)
{
    if (!IsDarkPalette(palette))
        return chosen;
    const PaneColors defaults;
    PaneColors shown = chosen;
    for (const ColorPair& pair : kDarkPairs) {
        const bool backgroundIsDefault = !pair.background || chosen.*pair.background == defaults.*pair.background;
        // Both colours must still hold their defaults: if only Text_1 was changed, Bk_1 and Text_1
        // both stay as chosen.
        if (!backgroundIsDefault || chosen.*pair.text != defaults.*pair.text)
            continue;
        if (pair.background)
            shown.*pair.background = pair.darkBackground;
        shown.*pair.text = pair.darkText;
    }
    return shown;
}

FixedPaneColors FixedColorsFor(const QPalette& palette)
{
    if (IsDarkPalette(palette))
        return {QColor(170, 170, 170), QColor(150, 170, 255), QColor(190, 190, 190), palette.color(QPalette::Text)};
    return {QColor(99, 99, 99), QColor(0, 0, 127), QColor(66, 66, 66), QColor(0, 0, 0)};
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The ratio does not depend on argument order: white against black gives 1.05 / 0.05 = 21, and
    // equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace velmark
