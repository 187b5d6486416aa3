#include "visual/shell/StartRequest.h"

namespace velmark {

StartRequest StartRequest::FromArguments(const std::vector<std::u16string>& arguments)
{
    StartRequest request;
    if (arguments.empty())
        return request;
    if (arguments.size() == 1 && arguments[0] == u"OPTIONS_DIALOG") {
        request.kind = Kind::OptionsDialog;
        return request;
    }
    request.kind = Kind::Files;
    request.left = arguments[0];
    if (arguments.size() > 1)
        request.right = arguments[1];
    if (arguments.size() > 2)
        request.settingsFile = arguments[2];
    return request;
}

}  // namespace velmark
