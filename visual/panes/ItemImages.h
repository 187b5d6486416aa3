#pragma once
// The 24 item images of the tree panes, drawn by the program (16 x 16, transparent background):
//   0, 1   black arrow right / down    element with children, equal or not compared
//   2, 3   green arrow right / down    element with children, changed
//   4, 5   red arrow right / down      element with children, deleted or added
//   6      document sheet              element without children, equal or not compared; total
//   7      green box with "not equal"  element without children, changed
//   8      red box with minus          element without children, deleted (left pane)
//   9      red box with plus           element without children, added (right pane)
//   10-13  letter i signs: blue, grey, blue with 1, grey with 1   ignoreState 1 to 4
//   14-23  images 0 to 9 with a letter K                          key elements
#include <QColor>
#include <QImage>

#include <array>

namespace velmark {

class ItemImages {
public:
    static constexpr int kSize = 16;
    static constexpr int kCount = 24;

    // Draws all images once, at 16 x 16 pixels and at 32 x 32 for screens of twice the density
    // (plain images: no display connection is needed). `arrow` is the colour of images 0 and 1.
    explicit ItemImages(const QColor& arrow = QColor(0, 0, 0));
    // The image for a device of `devicePixelRatio`: the denser drawing above a ratio of 1, so
    // that the images stay sharp on such screens.
    const QImage& At(int index, qreal devicePixelRatio = 1) const;

private:
    std::array<QImage, kCount> m_images;
    std::array<QImage, kCount> m_denseImages;
};

}  // namespace velmark
