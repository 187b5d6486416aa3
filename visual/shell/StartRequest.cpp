/*
 * Turns the words after the program's name into one start request by a fixed precedence, and
 * supplies the texts printed for --help and --version.
 */
#include "visual/shell/StartRequest.h"

#include "settings/store/StoreSettings.h"

namespace velmark {

StartRequest StartRequest::FromArguments(const std::vector<std::u16string>& arguments)
{
    StartRequest request;
    // A switch anywhere wins over files: --help first, then --version, then a refused one.
    const auto has = [&](std::u16string_view word) {
        for (const std::u16string& a : arguments)
            if (a == word)
                return true;
        return false;
    };
    // Each switch is searched over all arguments before any file is taken: {"a.xml", "--version",
    // "--help"} gives Help.
    if (has(u"--help")) {
        request.kind = Kind::Help;
        return request;
    }
    if (has(u"--version")) {
        request.kind = Kind::Version;
        return request;
    }
    // Any other word starting with "--" is refused, "--" alone included; "./--name" passes because
    // it does not start with that prefix.
    for (const std::u16string& a : arguments) {
        if (a.starts_with(u"--")) {
            request.kind = Kind::BadOption;
            request.badOption = a;
            return request;
        }
    }
    if (arguments.empty())
        return request;
    // OPTIONS_DIALOG counts only as the sole argument; followed by a second word it becomes the
    // left file's name.
    if (arguments.size() == 1 && arguments[0] == u"OPTIONS_DIALOG") {
        request.kind = Kind::OptionsDialog;
        return request;
    }
    request.kind = Kind::Files;
    request.left = arguments[0];
    if (arguments.size() > 1)
        request.right = arguments[1];
    // Words after the third are never read.
    if (arguments.size() > 2)
        request.settingsFile = arguments[2];
    return request;
}

std::string UsageText()
{
    return "Usage: quarnelpro [FILE1 [FILE2 [SETTINGS-FILE]]]\n"
           "       quarnelpro OPTIONS_DIALOG\n"
           "       quarnelpro --help | --version\n"
           "\n"
           "Compares two XML documents side by side.\n"
           "\n"
           "  FILE1           loaded into the left pane\n"
           "  FILE2           loaded into the right pane; the two are compared at once\n"
           "  SETTINGS-FILE   comparison settings read before the files are loaded; the\n"
           "                  stored settings are then left unchanged at exit\n"
           "  OPTIONS_DIALOG  opens the Options dialog\n"
           "  --help          shows this text\n"
           "  --version       shows the program's version\n"
           "\n"
           "A file whose name starts with \"--\" is given as ./--name.\n";
}

std::string VersionText()
{
    // The version number holds major times 100 plus minor, with no zero padding of the minor part:
    // 210 gives "quarnelpro 2.10", 205 gives "quarnelpro 2.5".
    return "quarnelpro " + std::to_string(kApplicationVersion / 100) + "." + std::to_string(kApplicationVersion % 100) +
        "\n";
}

}  // namespace velmark
