/*
 * Handles the save commands for the selected element or a result document, and the save and load
 * of entire-element and key-element lists. SaveCommand takes a temporary name when OpenAfterSave
 * is set, otherwise asks through a dialog or the askSaveFile hook, hands the name to SaveSelection
 * and may then launch an external program on the result. AskList serves the list commands with the
 * list hooks or file dialogs. Both go through AskFile, which starts in a remembered folder only
 * when LoadSeparate is set. Failures are reported as Stop message boxes through the session.
 */
#include "visual/navigation/Navigation.h"

#include "platform/Utf.h"
#include "settings/Settings.h"
#include "settings/store/RecentLists.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/FileFilters.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"
#include "visual/shell/TemporaryFiles.h"

#include <QFileDialog>
#include <QProcess>

namespace velmark {

namespace {

void ShowError(ShellSession& session, std::u16string_view text, std::u16string_view caption)
{
    Message box;
    box.text = text;
    box.caption = caption;
    box.icon = MessageIcon::Stop;
    session.boxes.Show(box);
}

// The folder part of a chosen file, with its separator.
std::u16string FolderOf(const QString& path)
{
    // Example: "dir/a.xml" gives "dir/"; a name without a slash gives an empty folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? std::u16string() : path.left(slash + 1).toStdU16String();
}

// A dialog with a remembered folder: used only with LoadSeparate, and updated after OK. Without
// one the dialog starts in `folderHint`, the current document's folder.
QString AskFile(ShellSession& session, std::u16string& remembered, const std::function<QString(const QString&)>& ask,
                const QString& folderHint)
{
    const bool separate = session.visual.LoadSeparate != 0;
    // The remembered folder is used only when LoadSeparate is set and it is not empty; otherwise
    // the dialog starts in the document's folder.
    const QString name = ask(separate && !remembered.empty() ? QString::fromStdU16String(remembered) : folderHint);
    // A cancelled dialog returns an empty name and leaves the remembered folder as it was.
    if (!name.isEmpty() && separate)
        remembered = FolderOf(name);
    return name;
}

}  // namespace

void NavigationFeature::SaveCommand(int command)
{
    ShellSession& session = m_window.Session();
    TreePanes& panes = m_window.Panes();
    XMLNode* node = panes.CurrentNode();
    XMLTreeView* pane = panes.CurrentPane();
    // Saving needs both an element and the pane whose document holds it.
    if (!node || !pane) {
        ShowError(session, u"Select the element you want to save", u"Error");
        return;
    }
    const bool openAfter = session.visual.OpenAfterSave != 0;
    QString name;
    if (openAfter) {
        // No dialog is shown when the file is to be opened after saving.
        name = TemporaryFiles::MakeTemporaryName();
    } else {
        name = AskFile(session, session.visual.SaveDir,
                       [this, &session](const QString& folder) {
                           // The test hook ignores the starting folder.
                           if (askSaveFile)
                               return askSaveFile();
                           return QFileDialog::getSaveFileName(&m_window, QStringLiteral("Save XML file"), folder,
                                                               BuildFileFilter(ReadFilters(session.store)));
                       },
                       m_window.DocumentFolder());
    }
    // This also catches a cancelled Save dialog.
    if (name.isEmpty()) {
        ShowError(session, u"You must specify a file!", u"Error");
        return;
    }
    // When SaveSelection returns false nothing further is done, and no program is started.
    if (!SaveSelection(command, *node, pane->Document(), name.toStdU16String(), session.options, session.comparison,
                       session.rules, session.router))
        return;
    if (!openAfter)
        return;
    // The program receives the name SavedName gives for the chosen one.
    const QString file = QString::fromStdU16String(SavedName(name.toStdU16String()));
    const QString program = QString::fromStdU16String(session.visual.ExternalApplication);
    bool started = false;
    if (openWith)
        started = openWith(program, file);
    else if (program.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0) {
        // The desktop's handler for the file's type; whether it opened is not known here.
        QProcess::startDetached(QStringLiteral("xdg-open"), {file});
        // Launching through the desktop handler always counts as started, so the error box below
        // never appears for it.
        started = true;
    } else
        started = QProcess::startDetached(program, {file});
    if (!started)
        ShowError(session, u"Application not found", u"Open with external application");
}

QString NavigationFeature::AskList(const QString& title, bool save)
{
    ShellSession& session = m_window.Session();
    return AskFile(session, session.visual.OptionsDir,
                   [this, &title, save](const QString& folder) {
                       // Each direction has its own hook; without it the matching open or save
                       // dialog is shown.
                       if (save && askListFileToSave)
                           return askListFileToSave(title);
                       if (!save && askListFile)
                           return askListFile(title);
                       return save ? QFileDialog::getSaveFileName(&m_window, title, folder, AllFilesFilter())
                                   : QFileDialog::getOpenFileName(&m_window, title, folder, AllFilesFilter());
                   },
                   m_window.DocumentFolder());
}

void NavigationFeature::ToggleEntireElement()
{
    TreePanes& panes = m_window.Panes();
    XMLNode* node = panes.CurrentNode();
    if (!node)
        return;
    // Toggling the element's membership can change marks in either pane, so both are repainted.
    m_window.Session().rules.EntireElements().Toggle(*node);
    for (int side = 0; side < 2; ++side)
        panes.Pane(side).RefreshPane(XMLTreeView::kRepaint);
}

void NavigationFeature::SaveList(int command)
{
    const bool entire = command == cmd::kSaveEntireElement;
    const QString name = AskList(entire ? QStringLiteral("Save Entire Element") : QStringLiteral("Save Key Elements"),
                                 true);
    // An empty name means the dialog was cancelled; nothing is written.
    if (name.isEmpty())
        return;
    ShellSession& session = m_window.Session();
    // The list kind follows the command: the entire-element save command writes that list, any
    // other writes the key elements.
    SaveListToFile(name.toStdString(), session.rules, entire ? ListKind::EntireElements : ListKind::KeyElements,
                   session.router);
}

void NavigationFeature::LoadList(int command)
{
    const bool entire = command == cmd::kLoadEntireElement;
    const QString name = AskList(entire ? QStringLiteral("Load Entire Elements") : QStringLiteral("Load Key Elements"),
                                 false);
    // A cancelled dialog loads nothing.
    if (name.isEmpty())
        return;
    ShellSession& session = m_window.Session();
    SettingsTarget target{session.options, session.router, &session.rules};
    LoadOptions(name.toStdString(), entire ? 8 : 4, target);
}

}  // namespace velmark
