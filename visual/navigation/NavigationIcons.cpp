#include "visual/navigation/NavigationIcons.h"

#include "visual/shell/ToolBarImages.h"

namespace velmark {

QIcon NavigationImage(int image)
{
    // Images 2 to 5 are the arrows of commands 563 to 566; 11 to 14 their same-level variants,
    // the pictures of commands 572 to 575.
    if (image >= 2 && image <= 5)
        return ToolBarImage(563 + image - 2);
    if (image >= 11 && image <= 14)
        return ToolBarImage(572 + image - 11);
    return {};
}

}  // namespace velmark
