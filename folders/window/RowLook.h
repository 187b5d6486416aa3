#pragma once
// How a result row looks: its text colour and its 16 x 16 icon by result code (our own pictures:
// a folder, an equals sign, an unequal sign, a hollow circle for a missing file, an exclamation
// mark for a file with errors), the colour of a selected row, and the icon of each view button.

#include <QColor>
#include <QPixmap>

#include <cstdint>

#include "folders/scan/ResultRow.h"

namespace velmark {

inline constexpr int kRowHeight = 18;
inline constexpr int kIconSize = 16;

// The text colour of a row; invalid for a folder row (the window text colour stays).
QColor RowColour(std::int32_t result);
// The icon of a row; null for results 2, 3 and 4, which carry their colour only.
QPixmap RowIcon(std::int32_t result);
// The icon of the view button of a category (the same pictures as the rows).
QPixmap CategoryIcon(RowCategory category);

inline const QColor kSelectedRowColour(153, 180, 209);

}  // namespace velmark
