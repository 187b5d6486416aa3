#pragma once
// Find: which element matches a search text, the walk in document order, and the modeless Find
// dialog of the main window.
#include "engine/model/XMLNode.h"

#include <QDialog>

#include <functional>
#include <string_view>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace velmark {

// The search text occurs in the element's name, or else in its attribute text (with the quote
// marks as stored, so a double quote never matches them), or else in its text. Without
// `matchCase` letter case is ignored.
bool ElementMatches(const XMLNode& node, std::u16string_view text, bool matchCase);

// The next element in document order: the first child, else the next sibling, else the next
// sibling of the nearest ancestor that has one; null at the end.
XMLNode* NextInDocument(const XMLNode& node);
// The previous element in document order: the last descendant of the previous sibling, else
// the parent; null before the root. `previousSibling` gives an element's previous sibling.
XMLNode* PrevInDocument(const XMLNode& node, const std::function<XMLNode*(const XMLNode&)>& previousSibling);

// The dialog: "Find what", match case, direction up or down; Find Next asks the window to search.
class FindDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxText = 159;  // a buffer of 160 units with its end mark

    FindDialog(QWidget* owner, const QString& text, bool matchCase, bool down);

    QString Text() const;
    bool MatchCase() const;
    bool Down() const;
    void SetText(const QString& text);
    void SetDown(bool down);
    void SetMatchCase(bool on);

signals:
    void findNext();

private:
    QLineEdit* m_text = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
};

}  // namespace velmark
