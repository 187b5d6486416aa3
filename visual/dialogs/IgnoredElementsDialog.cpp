/*
 * Dialog that lists the display name of every ignore rule and the common ignored attribute names.
 * Refresh rebuilds both lists from the table after each change, so list rows always match table
 * positions. The buttons act on the table directly. Editing opens IgnoreElementDialog in list mode
 * for one rule and applies the result with no element. Loading and saving go through the settings
 * routines and remember the chosen folder in session.visual.OptionsDir.
 */
#include "visual/dialogs/IgnoredElementsDialog.h"

#include "settings/Settings.h"
#include "visual/dialogs/ControlIds.h"
#include "visual/dialogs/DialogSupport.h"
#include "visual/dialogs/IgnoreElementDialog.h"
#include "visual/shell/ShellSession.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmark {
namespace {


}  // namespace

// Sorting in descending order puts duplicates next to each other for unique and removes high
// positions first. For example, with rules A B C D and positions {1, 3, 1}, D is removed first,
// then C moves into slot 1, leaving A C. Removing 1 first would move D into slot 1 and leave
// position 3 out of range.
void RemoveRulesAt(IgnoreRuleTable& table, std::vector<int> positions)
{
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (int p : positions)
        if (p >= 0)
            table.RemoveRuleAt(static_cast<size_t>(p));
}

IgnoredElementsDialog::IgnoredElementsDialog(ShellSession& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QString::number(ctl::kIgnoredElementsDialog));
    setWindowTitle(QStringLiteral("Ignored Elements"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Ignored Elements:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Common Attributes:"), this), 0, 1);
    auto* rules = Numbered(new QListWidget(this), ctl::kRules);
    auto* common = Numbered(new QListWidget(this), ctl::kCommon);
    // Both lists allow multiple selection, so several rules or names can be removed in one go.
    for (QListWidget* list : {rules, common}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumSize(240, 220);
    }
    grid->addWidget(rules, 1, 0);
    grid->addWidget(common, 1, 1);
    top->addLayout(grid);

    const auto button = [this](const char* text, int id, void (IgnoredElementsDialog::*slot)()) {
        auto* b = Numbered(new QPushButton(QString::fromLatin1(text), this), id);
        // Setting autoDefault to false keeps Enter from triggering these action buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* row1 = new QHBoxLayout;
    row1->addWidget(button("Remove All Elements", ctl::kRemoveAll, &IgnoredElementsDialog::RemoveAll));
    row1->addWidget(button("Remove Element", ctl::kRemoveRule, &IgnoredElementsDialog::RemoveSelected));
    row1->addWidget(button("Edit ignored element", ctl::kEditRule, &IgnoredElementsDialog::EditSelected));
    row1->addWidget(button("Remove Common Attributes", ctl::kRemoveCommon, &IgnoredElementsDialog::RemoveCommon));
    top->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(button("Load from file", ctl::kLoadRules, &IgnoredElementsDialog::LoadFromFile));
    row2->addWidget(button("Save to file", ctl::kSaveRules, &IgnoredElementsDialog::SaveToFile));
    row2->addStretch();
    auto* help = Numbered(new QPushButton(QStringLiteral("Help"), this), ctl::kHelp);
    help->setAutoDefault(false);
    auto* close = Numbered(new QPushButton(QStringLiteral("Close"), this), ctl::kCancel);
    row2->addWidget(help);
    row2->addWidget(close);
    top->addLayout(row2);
    connect(close, &QPushButton::clicked, this, [this] {
        Control<QListWidget>(this, ctl::kRules)->clear();
        reject();
    });
    AttachHelp(this, help, QStringLiteral("htm/list.htm"));
    // The lists are filled before the dialog is centered over its parent.
    Refresh();
    CenterOverParent(this);
}

void IgnoredElementsDialog::Refresh()
{
    const IgnoreRuleTable& table = m_session.rules.IgnoreRules();
    auto* rules = Control<QListWidget>(this, ctl::kRules);
    rules->clear();
    // Row i shows table.At(i), which is what lets SelectedRows return rows that double as rule
    // positions.
    for (size_t i = 0; i < table.Count(); ++i)
        rules->addItem(QString::fromStdU16String(table.At(i).displayName));
    auto* common = Control<QListWidget>(this, ctl::kCommon);
    common->clear();
    for (const std::u16string& name : SplitNames(table.CommonIgnored().attributeNames))
        common->addItem(QString::fromStdU16String(name));
}

std::vector<int> IgnoredElementsDialog::SelectedRows(int id) const
{
    auto* list = Control<QListWidget>(this, id);
    std::vector<int> rows;
    for (QListWidgetItem* item : list->selectedItems())
        rows.push_back(list->row(item));
    // Rows are sorted ascending, so front() is the topmost selected row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void IgnoredElementsDialog::RemoveAll()
{
    // Clearing empties the rules and the common attributes, so both widgets are cleared directly
    // without a Refresh.
    m_session.rules.IgnoreRules().Clear();
    Control<QListWidget>(this, ctl::kRules)->clear();
    Control<QListWidget>(this, ctl::kCommon)->clear();
}

void IgnoredElementsDialog::RemoveSelected()
{
    RemoveRulesAt(m_session.rules.IgnoreRules(), SelectedRows(ctl::kRules));
    // A removal can move the last rule into a gap, so the list must be rebuilt to keep rows
    // matching positions.
    Refresh();
}

QString IgnoredElementsDialog::OptionsFolder() const { return QString::fromStdU16String(m_session.visual.OptionsDir); }

void IgnoredElementsDialog::RememberFolder(const QString& path)
{
    // Keeps only the absolute directory, with a trailing slash: a file "/x/y/list.txt" gives
    // "/x/y/".
    m_session.visual.OptionsDir = QFileInfo(path).absolutePath().toStdU16String() + u"/";
}

void IgnoredElementsDialog::LoadFromFile()
{
    const QString path = Hooks().openFile(this, QStringLiteral("Load Ignored Elements"), OptionsFolder(),
                                          QStringLiteral("All files (*)"));
    if (path.isEmpty())
        return;
    RememberFolder(path);
    SettingsTarget target{m_session.options, m_session.router, &m_session.rules};
    // Only the ignored elements group of the chosen file is loaded into the session's rules.
    LoadOptions(path.toStdString(), GroupOf(ListKind::IgnoredElements), target);
    Refresh();
}

void IgnoredElementsDialog::SaveToFile()
{
    const IgnoreRuleTable& table = m_session.rules.IgnoreRules();
    // With no rules and no common attributes there is nothing to save, so no file dialog is shown.
    if (table.Count() == 0 && table.CommonIgnored().attributeCount == 0)
        return;
    const QString path = Hooks().saveFile(this, QStringLiteral("Save Ignored Elements"), OptionsFolder());
    if (path.isEmpty())
        return;
    RememberFolder(path);
    SaveListToFile(path.toStdString(), m_session.rules, ListKind::IgnoredElements, m_session.router);
}

void IgnoredElementsDialog::EditSelected()
{
    const std::vector<int> rows = SelectedRows(ctl::kRules);
    if (rows.empty())
        return;
    // Only the first selected rule is edited, and opening the form makes it the table's current
    // rule.
    const int index = rows.front();
    IgnoreElementDialog dialog(OpenIgnoreForm(m_session.rules, static_cast<size_t>(index)), this);
    if (Hooks().exec(dialog) == QDialog::Accepted)
        ApplyIgnoreForm(m_session.rules, nullptr, index, dialog.Form());
    // The lists are refreshed whether the edit was accepted or not, and the result of
    // ApplyIgnoreForm is not checked.
    Refresh();
}

void IgnoredElementsDialog::RemoveCommon()
{
    auto* common = Control<QListWidget>(this, ctl::kCommon);
    // Deleting the items takes them out of the widget. The names that remain are then read back as
    // the new common list, cut to kMaxCommonText characters, and a reload is always flagged.
    for (QListWidgetItem* item : common->selectedItems())
        delete item;
    std::vector<std::u16string> names;
    for (int i = 0; i < common->count(); ++i)
        names.push_back(common->item(i)->text().toStdU16String());
    IgnoreRuleTable& table = m_session.rules.IgnoreRules();
    table.SetAttributes(table.CommonIgnored(), JoinNames(names, IgnoreElementForm::kMaxCommonText));
    m_session.rules.SetReloadNeeded(true);
}

}  // namespace velmark
