#pragma once
// The pictures of the four navigation arrows of the command tool bar: images 2 to 5 (next and
// previous difference, next and previous deleted/added element) and 11 to 14, their same-level
// variants shown while Ctrl is held.
#include <QIcon>

namespace velmark {

// Image `image` of the command tool bar strip (2..5, 11..14); a null icon for others.
QIcon NavigationImage(int image);

}  // namespace velmark
