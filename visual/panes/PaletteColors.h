#pragma once
// The pane colours shown under the desktop's palette. The stored colours are the user's choice
// and are shown as chosen; colours that still hold their built-in defaults follow a dark palette
// (light names and texts on dark boxes), and so do the fixed colours of ignored elements and the
// arrows of the item images. A background and its text change together, so a colour the user
// chose is never shown against a default that no longer suits it.
#include "settings/store/PaneColors.h"

#include <QColor>
#include <QPalette>

namespace velmark {

// A palette is dark when its base (the panes' background) is darker than its text.
bool IsDarkPalette(const QPalette& palette);

// `chosen` with each background and text pair that still holds its built-in defaults (and the
// content colour of unmatched elements) replaced by its counterpart for a dark palette; `chosen`
// itself under a light palette.
PaneColors ShownPaneColors(const PaneColors& chosen, const QPalette& palette);

// The colours that are not configurable.
struct FixedPaneColors {
    QColor ignoredContent;   // attributes and texts that are ignored
    QColor ignoredNameOdd;   // names of ignored elements, odd ignore state
    QColor ignoredNameEven;  // names of ignored elements, even ignore state
    QColor arrow;            // the arrow images of equal elements
};
FixedPaneColors FixedColorsFor(const QPalette& palette);

// The contrast ratio of two colours as the accessibility guidelines define it: 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace velmark
