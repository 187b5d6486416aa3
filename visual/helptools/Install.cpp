/*
 * Wires the main window's help and tool commands. It installs the F1 filter and gives the three
 * auto check boxes help topics and What's This text. It then registers handlers for the Help menu
 * commands, Tip of the Day, About, XML to CSV and Compare Folders. Each handler captures the
 * window by reference, so the window must outlive them.
 */
#include "visual/shell/Features.h"

#include "visual/csv/CsvDialog.h"
#include "visual/help/Help.h"
#include "visual/help/HelpKey.h"
#include "visual/help/Launch.h"
#include "visual/helptools/AboutBox.h"
#include "visual/helptools/FolderProgram.h"
#include "visual/helptools/TipDialog.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <QApplication>
#include <QCheckBox>

#include <memory>

namespace velmark {
namespace {

void DescribeBox(QCheckBox* box, const char* topic, const char* whatsThis)
{
    SetHelpTopic(box, QString::fromLatin1(topic));
    box->setWhatsThis(QString::fromLatin1(whatsThis));
}

}  // namespace

void InstallHelpAndTools(MainWindow& window)
{
    using namespace cmd;
    HelpKey::Install();
    DescribeBox(window.AutoLoadBox(), "htm/autoload.htm",
                "Loads the file of the same name from the other pane's folder when you open a file.");
    DescribeBox(window.AutoCompareBox(), "htm/autocomp.htm",
                "Compares the two documents as soon as both panes hold a file.");
    DescribeBox(window.AutoSelectBox(), "htm/autosel.htm",
                "Selects the partner of the selected element in the other pane.");

    window.OnCommand(kHelpTopics, [&window] { ShowHelpTopic(QString(), &window); });
    // The three web commands share one handler. WebPage picks the address from the captured id,
    // and a failure only shows an error in the status bar.
    for (int id : {kOnTheWeb, kCheckForUpdates, kTechnicalSupport}) {
        window.OnCommand(id, [&window, id] {
            const QUrl page = WebPage(id);
            if (!Launch().openUrl(page))
                window.SetStatus(QStringLiteral("E#Cannot open %1 in the web browser").arg(page.toString()));
        });
    }
    window.OnCommand(kTipOfTheDay, [&window] {
        // The dialog writes the session's stored TipOfTheDay directly through the reference it is
        // given.
        TipDialog dialog(window.Session().visual.TipOfTheDay, &window);
        dialog.exec();
    });
    window.OnCommand(kAbout, [&window] { ShowAbout(&window); });
    window.OnCommand(kXmlToCsv, [&window] {
        TreePanes& panes = window.Panes();
        XMLNode* node = panes.CurrentNode();
        XMLTreeView* pane = panes.CurrentPane();
        // Does nothing without a selected element and pane, on the document item, or while the
        // window is busy.
        if (!node || !pane || node->IsDocumentItem() || window.Busy())
            return;
        ShellSession& s = window.Session();
        // The dialog gets the path of the file loaded on the side of the pane holding the element.
        CsvDialog dialog(*node, window.Flow().FilePath(pane->Side()), s.options, s.visual, s.router, &window);
        dialog.exec();
    });
    // The handler shares ownership of the FolderProgram, so its remembered process id survives
    // from one use of the command to the next.
    auto folders = std::make_shared<FolderProgram>();
    window.OnCommand(kCompareFolders, [&window, folders] { folders->StartUnlessRunning(window.Session().router); });
}

}  // namespace velmark
