#pragma once
// A pane's file combo box: an editable text with the pane's recent-file list (at most 12 names,
// newest first). Enter in the text, or a name chosen from the list, asks for a load
// (loadRequested, delivered from the event loop, once per request).
#include <QComboBox>
#include <QStringList>

#include <string>
#include <vector>

namespace velmark {

class FileCombo : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 12;

    explicit FileCombo(QWidget* parent = nullptr);

    void SetEntries(const std::vector<std::u16string>& entries);
    std::vector<std::u16string> Entries() const;

    // After a successful load: the first entry that begins with `name` (letter case not
    // counting) is removed, otherwise the last one when the list is full; `name` goes to the top
    // and is selected.
    void Promote(const QString& name);
    // A name that could not be opened: the first entry that begins with it is removed.
    void RemoveName(const QString& name);
    // The text of the edit field.
    QString Text() const { return currentText(); }
    void SetText(const QString& text) { setEditText(text); }

signals:
    void loadRequested();

private:
    void RequestLoad();
    int FindPrefix(const QString& name) const;

    bool m_requestPending = false;
};

}  // namespace velmark
