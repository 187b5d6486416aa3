/*
 * Holds the text matching and document-order stepping used by Find, together with the Find dialog.
 * An element matches when its name form, attribute text or text contains the needle.
 * `NextInDocument` steps in pre-order. `PrevInDocument` steps in reverse pre-order through a
 * previous-sibling function that the caller supplies. The dialog only collects the text, case and
 * direction and emits `findNext`; the search itself is left to its owner.
 */
#include "visual/navigation/FindText.h"

#include "engine/UpperCase.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmark {

namespace {

bool Contains(std::u16string_view hay, std::u16string_view needle, bool matchCase)
{
    // An empty needle never matches, and neither does one longer than the text.
    if (needle.empty() || needle.size() > hay.size())
        return false;
    if (matchCase)
        return hay.find(needle) != std::u16string_view::npos;
    // Without case matching, each UTF-16 unit is compared after `UpperCase`, one unit at a time.
    const auto eq = [](char16_t a, char16_t b) { return UpperCase(a) == UpperCase(b); };
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), eq) != hay.end();
}

}  // namespace

bool ElementMatches(const XMLNode& node, std::u16string_view text, bool matchCase)
{
    return Contains(node.NameForm(), text, matchCase) || Contains(node.AttrText(), text, matchCase)
        || Contains(node.Text(), text, matchCase);
}

// Goes to the first child if there is one, else to the nearest next sibling of the node or of an
// ancestor. Example: the last child of a parent's last child yields the parent's next sibling, and
// null at the document's end.
XMLNode* NextInDocument(const XMLNode& node)
{
    if (node.firstChild)
        return node.firstChild;
    for (const XMLNode* n = &node; n; n = n->parent) {
        if (n->nextSibling)
            return n->nextSibling;
    }
    return nullptr;
}

// Goes to the previous sibling's deepest last descendant, or to the parent when the node has no
// previous sibling. At the root it yields null, since the root has no parent.
XMLNode* PrevInDocument(const XMLNode& node, const std::function<XMLNode*(const XMLNode&)>& previousSibling)
{
    XMLNode* prev = previousSibling(node);
    if (!prev)
        return node.parent;
    while (prev->lastChild)
        prev = prev->lastChild;
    return prev;
}

FindDialog::FindDialog(QWidget* owner, const QString& text, bool matchCase, bool down) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    // The dialog deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    m_text = new QLineEdit(this);
    m_text->setMaxLength(kMaxText);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(m_text);
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    m_up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_down = new QRadioButton(QStringLiteral("&Down"), direction);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(m_up);
    dirLayout->addWidget(m_down);
    auto* findButton = new QPushButton(QStringLiteral("&Find Next"), this);
    findButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1, 1, 2);
    grid->addWidget(findButton, 0, 3);
    grid->addWidget(m_matchCase, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(cancel, 1, 3);
    // `findNext` is emitted only when there is text, even if the button is triggered some other
    // way.
    connect(findButton, &QPushButton::clicked, this, [this] {
        if (!Text().isEmpty())
            emit findNext();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    // The Find Next button is enabled only while there is text. The check runs once after the
    // initial `SetText`, because setting the text before the connection fires no change.
    const auto enable = [this, findButton] { findButton->setEnabled(!m_text->text().isEmpty()); };
    connect(m_text, &QLineEdit::textChanged, this, enable);
    SetText(text);
    SetMatchCase(matchCase);
    SetDown(down);
    enable();
}

QString FindDialog::Text() const { return m_text->text(); }
bool FindDialog::MatchCase() const { return m_matchCase->isChecked(); }
bool FindDialog::Down() const { return m_down->isChecked(); }
void FindDialog::SetText(const QString& text)
{
    // All text is selected, so typing replaces the previous search.
    m_text->setText(text.left(kMaxText));
    m_text->selectAll();
}
// The two radio buttons share a parent, so checking one unchecks the other.
void FindDialog::SetDown(bool down) { (down ? m_down : m_up)->setChecked(true); }
void FindDialog::SetMatchCase(bool on) { m_matchCase->setChecked(on); }

}  // namespace velmark
