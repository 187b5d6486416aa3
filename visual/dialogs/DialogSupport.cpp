/*
 * Offers the helpers every dialog shares: placing a dialog over its parent window, wiring Help and
 * F1, parsing and joining attribute names, and a replaceable set of message boxes and system
 * choosers. The hooks live in one function-local static that is filled with the real Qt dialogs on
 * first use. Callers reach each dialog only through Hooks(), so a test can overwrite any member
 * and later call ResetHooks() to restore the real ones. The name helpers work on UTF-16 views and
 * never allocate beyond the strings they return.
 */
#include "visual/dialogs/DialogSupport.h"

#include "engine/model/XMLNode.h"
#include "visual/help/Help.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace velmark {
namespace {

// Folders and the files the user may run.
class ExecutableFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Decides per row whether the file chooser shows an entry. Folders must stay visible so the
    // user can still navigate.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // With any source model other than a file system model, nothing is filtered out.
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || (info.isFile() && info.isExecutable());
    }
};

// Builds a fresh set of hooks backed by real Qt boxes and dialogs. Both the first use and
// ResetHooks() take their hooks from here.
DialogHooks RealHooks()
{
    DialogHooks h;
    h.askYesNo = [](QWidget* parent, const QString& caption, const QString& text) {
        // Yes is the default button, so pressing Enter answers yes.
        return QMessageBox::warning(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
               QMessageBox::Yes;
    };
    h.inform = [](QWidget* parent, const QString& caption, const QString& text) {
        QMessageBox::warning(parent, caption, text);
    };
    h.exec = [](QDialog& dialog) { return dialog.exec(); };
    h.openFile = [](QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, folder, filter);
    };
    h.openApplication = [](QWidget* parent, const QString& title) {
        QFileDialog dialog(parent, title);
        // A proxy model only takes effect in Qt's own file dialog, not in the platform's, so the
        // native dialog is switched off here.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("Applications (*)"));
        dialog.setProxyModel(new ExecutableFilter(&dialog));
        // Returns an empty string when the dialog is cancelled or nothing was selected; otherwise
        // it returns the first selected path.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                       : QString();
    };
    h.saveFile = [](QWidget* parent, const QString& title, const QString& folder) {
        return QFileDialog::getSaveFileName(parent, title, folder, QStringLiteral("All files (*)"));
    };
    // The chooser's custom colours are the application's: they last for the whole run.
    h.chooseColor = [](QWidget* parent, const QColor& initial) {
        return QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    };
    h.chooseFont = [](QWidget* parent, QFont& font) {
        bool ok = false;
        // When the chooser is cancelled, `font` keeps its old value and the result is false.
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok)
            font = chosen;
        return ok;
    };
    return h;
}

}  // namespace

DialogHooks& Hooks()
{
    // Built on the first call and kept for the rest of the process. A test replaces single members
    // through this reference.
    static DialogHooks hooks = RealHooks();
    return hooks;
}

// Replaces all members at once, so every member a test changed is restored.
void ResetHooks() { Hooks() = RealHooks(); }

QPoint CenteredPosition(const QRect& screen, const QRect& parent, const QRect& dialog)
{
    // A dialog larger than its window stands in the middle of the screen, wholly on it.
    if (dialog.width() > parent.width() || dialog.height() > parent.height()) {
        // Centred on the screen and clamped to its left and top edges. Example: on a screen at 0,0
        // that is 1920 wide, a 1000-wide dialog over an 800-wide parent gets x = (1920-1000)/2 =
        // 460.
        const int x = screen.left() + std::max(0, (screen.width() - dialog.width()) / 2);
        const int y = screen.top() + std::max(0, (screen.height() - dialog.height()) / 2);
        return {x, y};
    }
    // Example: a parent at 100,100 of size 800x600 and a dialog of 400x300 give x = 100+200 = 300
    // and y = 100+150 = 250.
    const int x = parent.left() + (parent.width() - dialog.width()) / 2;
    // QRect::right() is left+width-1, so the margin is counted from the last pixel column of the
    // screen.
    if (x >= screen.right() - 100)
        return dialog.topLeft();
    const int y = parent.top() + (parent.height() - dialog.height()) / 2;
    if (y >= screen.bottom() - 80)
        return dialog.topLeft();
    return {x, y};
}

void CenterOverParent(QWidget* dialog)
{
    // Centres over the parent's top-level window, not over the widget that happens to own the
    // dialog.
    QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024x768 desktop at the origin is assumed.
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The size is settled first, so the centring uses the dialog's final size rather than its
    // initial one.
    dialog->adjustSize();
    const QRect own(dialog->pos(), dialog->size());
    // The frame geometry includes the parent's title bar. Without a parent, the desktop serves as
    // the parent, so the dialog is centred on the screen.
    dialog->move(CenteredPosition(desktop, parent ? parent->frameGeometry() : desktop, own));
}

void AttachHelp(QDialog* dialog, QAbstractButton* help, const QString& topic)
{
    const auto show = [dialog, topic] { ShowHelpTopic(topic, dialog); };
    if (help)
        QObject::connect(help, &QAbstractButton::clicked, dialog, show);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    // WindowShortcut makes F1 work while focus is on any control inside the dialog's window.
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, dialog, show);
}

std::vector<std::u16string> AttributeNames(std::u16string_view text)
{
    // Each name ends at "=" followed by the opening marker; the next begins after the closing
    // marker and one space.
    std::vector<std::u16string> names;
    size_t start = 0;
    while (start < text.size()) {
        const size_t eq = text.find(std::u16string_view(u"=\u08FE"), start);
        if (eq == std::u16string_view::npos)
            break;
        // A name is everything from `start` up to the "=", so a leading space would become part of
        // it.
        names.emplace_back(text.substr(start, eq - start));
        // The search starts at eq + 2, past the "=" and the opening marker. A missing closing
        // marker ends the scan after the last name was kept.
        const size_t close = text.find(kAttrCloseQuote, eq + 2);
        if (close == std::u16string_view::npos)
            break;
        start = close + 1;
        // Skips every space after the closing marker, not just one, before the next name.
        while (start < text.size() && text[start] == u' ')
            ++start;
    }
    return names;
}

std::u16string_view CutAtCharacter(std::u16string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // A high surrogate as the last kept unit would lose its partner.
    if (limit > 0 && text[limit - 1] >= 0xD800 && text[limit - 1] <= 0xDBFF)
        --limit;
    return text.substr(0, limit);
}

std::u16string JoinNames(const std::vector<std::u16string>& names, size_t limit)
{
    std::u16string out;
    for (const std::u16string& n : names) {
        // The space is counted only when something was already joined. Example: names
        // {"id","name","x"} with limit 7 give "id name" (7 units); adding "x" would need 9.
        const size_t need = out.size() + (out.empty() ? 0 : 1) + n.size();
        if (need > limit)
            break;
        if (!out.empty())
            out.push_back(u' ');
        out.append(n);
    }
    return out;
}

std::vector<std::u16string> SplitNames(std::u16string_view text)
{
    std::vector<std::u16string> names;
    size_t i = 0;
    while (i < text.size()) {
        // Any unit at or below the space character separates names, so tabs and line breaks do
        // too.
        while (i < text.size() && text[i] <= u' ')
            ++i;
        size_t end = i;
        while (end < text.size() && text[end] > u' ')
            ++end;
        if (end > i)
            names.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return names;
}

}  // namespace velmark
