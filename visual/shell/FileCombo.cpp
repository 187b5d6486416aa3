/*
 * An editable combo box holding a pane's recent file names, newest first, at most kMaxEntries.
 * Enter and list activation both go through RequestLoad, which yields one deferred loadRequested;
 * Promote and RemoveName edit the list by a case-insensitive prefix match.
 */
#include "visual/shell/FileCombo.h"

#include <QLineEdit>
#include <QTimer>

namespace velmark {

FileCombo::FileCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text never enters the list by itself; only SetEntries and Promote add names.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(kMaxEntries);
    setMaxVisibleItems(kMaxEntries);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setCompleter(nullptr);
    setToolTip(QStringLiteral("List of recently opened XML files"));
    lineEdit()->setToolTip(QStringLiteral("Select from drop-down list or type file name"));
    // Enter may also select a matching list entry, which reports an activation right after it:
    // both end in one request.
    connect(lineEdit(), &QLineEdit::returnPressed, this, &FileCombo::RequestLoad);
    connect(this, &QComboBox::activated, this, &FileCombo::RequestLoad);
}

void FileCombo::RequestLoad()
{
    // A second call before the queued emit runs is dropped; the flag is cleared before emitting,
    // so a later request schedules anew.
    if (m_requestPending)
        return;
    m_requestPending = true;
    QTimer::singleShot(0, this, [this] {
        m_requestPending = false;
        emit loadRequested();
    });
}

void FileCombo::SetEntries(const std::vector<std::u16string>& entries)
{
    const QString text = currentText();
    clear();
    for (const std::u16string& entry : entries) {
        if (count() == kMaxEntries)
            break;
        addItem(QString::fromStdU16String(entry));
    }
    // clear() also empties the edit field, so the typed text is put back.
    setEditText(text);
}

std::vector<std::u16string> FileCombo::Entries() const
{
    std::vector<std::u16string> entries;
    for (int i = 0; i < count(); ++i)
        entries.push_back(itemText(i).toStdU16String());
    return entries;
}

int FileCombo::FindPrefix(const QString& name) const
{
    // Every name begins with an empty string, so an empty name is made to match nothing.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(name, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void FileCombo::Promote(const QString& name)
{
    const int found = FindPrefix(name);
    // Example: a full list of 12 with no match loses its last, oldest entry, so it holds 12 again
    // after the insert.
    if (found >= 0)
        removeItem(found);
    else if (count() >= kMaxEntries)
        removeItem(count() - 1);
    insertItem(0, name);
    setCurrentIndex(0);
}

void FileCombo::RemoveName(const QString& name)
{
    const int found = FindPrefix(name);
    if (found >= 0)
        removeItem(found);
}

}  // namespace velmark
