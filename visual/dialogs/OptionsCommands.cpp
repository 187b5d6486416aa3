/*
 * Runs the options dialog once document loading and comparing are idle. On OK it applies the new
 * colors and then carries out the steps PlanAfterOptions derives from a settings snapshot taken
 * before and after: reload, rebuild texts, compare again, redraw, notify folders. It also provides
 * the tree font chooser, which stores the chosen font as a LogicalFont together with the row
 * height.
 */
#include "visual/dialogs/OptionsCommands.h"

#include "platform/SystemError.h"
#include "platform/Utf.h"
#include "settings/store/StoreSettings.h"
#include "visual/dialogs/DialogSupport.h"
#include "visual/dialogs/FolderNotify.h"
#include "visual/dialogs/OptionsDialog.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QScopeGuard>

#include <memory>

namespace velmark {
namespace {

void RunOptions(MainWindow& window)
{
    // A second request (the folder program asking again) while the dialog is open is dropped.
    static bool open = false;
    // The static flag guards against re-entry, and the scope guard clears it on every return,
    // including cancel.
    if (open)
        return;
    open = true;
    const auto closed = qScopeGuard([] { open = false; });
    ShellSession& s = window.Session();
    TreePanes& panes = window.Panes();
    DocumentFlow& flow = window.Flow();
    // A document counts as loaded if either side is loaded.
    const bool loaded = flow.Loaded(0) || flow.Loaded(1);
    const OptionsSnapshot before = OptionsSnapshot::Of(s.options, s.visual);
    OptionsDialogSetup setup;
    setup.documentLoaded = loaded;
    setup.nameFont = panes.Painter().BoldFont();
    setup.textFont = panes.Painter().TreeFont();
    setup.itemHeight = panes.Painter().RowHeight();
    // The dialog can repaint the panes while it is open. The lambda captures the panes by
    // reference, which stays valid because the dialog ends within this function.
    setup.schemeReset = [&panes](const PaneColors& colors) { panes.SetPaneColors(colors); };
    OptionsDialog dialog(s, setup, &window);
    if (Hooks().exec(dialog) != QDialog::Accepted)
        return;
    // Colors are taken only on OK; if the dialog is cancelled, the return above leaves the session
    // colors unchanged.
    s.colors = ColorsFrom(dialog.WorkingColors());
    panes.SetPaneColors(s.colors);
    const AfterOptions plan =
        PlanAfterOptions(before, OptionsSnapshot::Of(s.options, s.visual), loaded, panes.Compared());
    if (plan.askReload) {
        if (Hooks().askYesNo(&window, QString::fromLatin1(kReloadCaption), QString::fromLatin1(kReloadText))) {
            // Both files are read again and compared, whatever AutoCompare says.
            flow.ReloadCommand();
            if (!window.AutoCompareChecked())
                flow.CompareFilesCommand();
        }
    }
    if (plan.rebuildTexts)
        panes.SetAllRowCounts();
    if (plan.compareAgain)
        flow.CompareFilesCommand();
    if (plan.redraw) {
        for (int side = 0; side < 2; ++side)
            panes.Pane(side).viewport()->update();
    }
    if (plan.notifyFolders)
        NotifyFolderProgram();
}

}  // namespace

void OptionsCommand(MainWindow& window)
{
    // Settings do not change while a load or a comparison runs.
    if (!window.Flow().Idle()) {
        auto* flow = &window.Flow();
        // The connection is shared with the lambda so it can disconnect itself, which makes the
        // deferred run happen only once.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(flow, &DocumentFlow::idle, &window, [&window, connection] {
            QObject::disconnect(*connection);
            RunOptions(window);
        });
        return;
    }
    RunOptions(window);
}

LogicalFont LogicalFontOf(const QFont& font)
{
    LogicalFont f;
    // For a font sized in points, pixelSize() is not positive, so QFontInfo supplies the resolved
    // size. A 13 px font gives Height -13.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    f.Height = -pixels;
    f.Weight = font.weight();
    f.Italic = font.italic() ? 1 : 0;
    f.Underline = font.underline() ? 1 : 0;
    // The face name is cut to kMaxFaceName characters.
    f.FaceName = font.family().left(static_cast<int>(LogicalFont::kMaxFaceName)).toStdU16String();
    return f;
}

void TreeFontCommand(MainWindow& window)
{
    TreePanes& panes = window.Panes();
    ShellSession& s = window.Session();
    // Before the first choice the chooser starts from the system's fixed font.
    QFont font = s.treeFont ? panes.Painter().TreeFont() : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!Hooks().chooseFont(&window, font))
        return;
    panes.SetTreeFont(font);
    s.treeFont = LogicalFontOf(font);
    // The row height is written along with the font. If writing fails, the error is shown with the
    // path, and the font stays applied.
    const IoResult written =
        WriteFont(s.store, FontKey::Tree, *s.treeFont, static_cast<uint32_t>(panes.Painter().RowHeight()));
    if (!written.Ok())
        ShowSystemError(s.router, u"WriteFont", FromUtf8(written.path), written.error);
}

}  // namespace velmark
