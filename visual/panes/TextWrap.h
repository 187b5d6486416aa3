#pragma once
// Word wrapping of an element's attribute list or text into the rows of its band, as the
// multi-line painting places it. The layout only measures; painting draws the pieces.
#include <QFontMetrics>
#include <QStringView>

#include <vector>

namespace velmark {

// A run of characters placed on one row; x is relative to the band's text start.
struct WrapPiece {
    int start = 0;
    int length = 0;
    int x = 0;
    int row = 0;
};

struct WrapLayout {
    std::vector<WrapPiece> pieces;
    int rowsLeft = 0;          // rows of the band that stayed empty
    bool fitsByWords = false;  // the text fitted without breaking a word
};

// Places `text` in `bandRows` rows of width `wrapWidth` (pixels). Segments (a run of visible
// characters with the blanks after it; with `handleNewLine` a line feed also ends a segment and
// starts a new row) go to the next row when they would end within 6 pixels of the wrap width;
// a segment that cannot move whole is cut into chunks that end after a non-letter (at most 60
// characters) and, when still too wide, at the widest prefix that fits. Once no rows are left
// the rest stays on the last row. A segment that ends too close to the edge is placed without
// its trailing blanks.
WrapLayout LayoutWrapped(QStringView text, int wrapWidth, int bandRows, bool handleNewLine,
                         const QFontMetrics& metrics);

}  // namespace velmark
