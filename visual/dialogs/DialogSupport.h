#pragma once
// What every dialog of the visual program shares: the placement over its parent, the Help button
// and F1, the attribute names of an element, texts cut at a character boundary, and the
// questions, boxes and system choosers the dialogs use, which tests replace (DialogHooks).
#include <QColor>
#include <QObject>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QAbstractButton;
class QWidget;

namespace velmark {

// The control of a dialog by its number: every control carries its number as object name.
template <class T>
T* Control(const QObject* root, int id)
{
    return root->findChild<T*>(QString::number(id));
}
// Names `widget` after its control number and returns it.
template <class T>
T* Numbered(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Moves `dialog` to the centre of its parent window (of the screen without one), without
// changing its size. It stays where it is when the new left edge would be at or beyond 100
// pixels before the screen's right edge, or the new top edge at or below 80 pixels above the
// screen's bottom.
void CenterOverParent(QWidget* dialog);
// The same rule on plain rectangles: the new top-left corner, or `dialog`'s own when it stays.
QPoint CenteredPosition(const QRect& screen, const QRect& parent, const QRect& dialog);

// `help` (may be null) and F1 anywhere in `dialog` show `topic`.
void AttachHelp(QDialog* dialog, QAbstractButton* help, const QString& topic);

// The attribute names of an element's attribute text (name=U+08FE value U+08FF, separated by one
// space), in document order.
std::vector<std::u16string> AttributeNames(std::u16string_view attrText);

// At most `limit` UTF-16 units of `text`, never ending inside a surrogate pair.
std::u16string_view CutAtCharacter(std::u16string_view text, size_t limit);

// Names joined by single spaces, cut to `limit` units at a whole name.
std::u16string JoinNames(const std::vector<std::u16string>& names, size_t limit);
// The space-separated names of a list text, blanks dropped.
std::vector<std::u16string> SplitNames(std::u16string_view text);

// The questions and choosers of the dialogs. Each defaults to the real box or system dialog;
// tests install their own.
struct DialogHooks {
    // "Yes" on a warning question with Yes and No.
    std::function<bool(QWidget* parent, const QString& caption, const QString& text)> askYesNo;
    // A box with OK.
    std::function<void(QWidget* parent, const QString& caption, const QString& text)> inform;
    // Runs a modal dialog; returns its result (QDialog::Accepted or Rejected).
    std::function<int(QDialog& dialog)> exec;
    // An open-file choice; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter)>
        openFile;
    // An open-file choice that offers only executable files (and folders); empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title)> openApplication;
    // A save-file choice; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder)> saveFile;
    // The colour chooser with the sixteen custom colours; invalid when cancelled.
    std::function<QColor(QWidget* parent, const QColor& initial)> chooseColor;
    // The font chooser; false when cancelled.
    std::function<bool(QWidget* parent, QFont& font)> chooseFont;
};

// The process's hooks (real dialogs unless a test replaced them).
DialogHooks& Hooks();
// Puts the real boxes and choosers back.
void ResetHooks();

// The question after a change that takes effect only when the files are loaded again.
inline constexpr char kReloadCaption[] = "Options were changed";
inline constexpr char kReloadText[] = "These changes will take effect only after reloading files\n\nDo you want to reload file(s)?";

}  // namespace velmark
