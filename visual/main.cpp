// quarnelpro: the visual XML comparison program.
//
//   quarnelpro                          empty panes
//   quarnelpro OPTIONS_DIALOG           the Options dialog
//   quarnelpro FILE1 [FILE2 [SETTINGS]] load the files (and the settings file first); two files
//                                       are compared at once
#include "visual/help/TipDialog.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/StartRequest.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quarnelpro"));
    std::vector<std::u16string> arguments;
    const QStringList words = QApplication::arguments();
    for (qsizetype i = 1; i < words.size(); ++i)
        arguments.push_back(words[i].toStdU16String());
    velmark::MainWindow window;
    window.ShowAtStart();
    velmark::ShowTipAtStart(window);
    window.Start(velmark::StartRequest::FromArguments(arguments));
    return QApplication::exec();
}
