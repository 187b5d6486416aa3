// quarnelpro: the visual XML comparison program.
//
//   quarnelpro                          empty panes
//   quarnelpro OPTIONS_DIALOG           the Options dialog
//   quarnelpro FILE1 [FILE2 [SETTINGS]] load the files (and the settings file first); two files
//                                       are compared at once
//   quarnelpro --help | --version       the usage text or the version, without a window
#include "platform/Utf.h"
#include "visual/helptools/TipDialog.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/StartRequest.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    // The switches are answered before any display is opened.
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(velmark::FromUtf8(argv[i]));
    const velmark::StartRequest request = velmark::StartRequest::FromArguments(arguments);
    switch (request.kind) {
    case velmark::StartRequest::Kind::Help:
        std::fputs(velmark::UsageText().c_str(), stdout);
        return 0;
    case velmark::StartRequest::Kind::Version:
        std::fputs(velmark::VersionText().c_str(), stdout);
        return 0;
    case velmark::StartRequest::Kind::BadOption:
        std::fprintf(stderr, "quarnelpro: unknown option '%s'\n%s", velmark::ToUtf8(request.badOption).c_str(),
                     velmark::UsageText().c_str());
        return 2;
    default:
        break;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quarnelpro"));
    // The installed icon of the desktop's theme (none in a build tree: the window has no icon).
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quarnelpro")));
    // Qt's own arguments (-platform, -display, ...) are gone from argv now. File names keep
    // their bytes, also those that are not UTF-8 (the folder program passes such names on).
    arguments.clear();
    for (int i = 1; i < argc; ++i)
        arguments.push_back(velmark::PathFromNative(argv[i]));
    velmark::MainWindow window;
    window.ShowAtStart();
    velmark::ShowTipAtStart(window);
    window.Start(velmark::StartRequest::FromArguments(arguments));
    return QApplication::exec();
}
