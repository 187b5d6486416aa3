#pragma once
// Dialog 499 "Ignored Elements": every ignore rule and the common ignored attributes, with
// removing, loading, saving and editing one rule in the "Ignore Element" dialog.
#include <QDialog>

#include <vector>

namespace velmark {

class IgnoreRuleTable;
struct ShellSession;

// Removes exactly the rules at `positions` (any order, duplicates allowed). Each removal moves
// the last rule into the gap, so positions are taken from the highest down.
void RemoveRulesAt(IgnoreRuleTable& table, std::vector<int> positions);

class IgnoredElementsDialog : public QDialog {
    Q_OBJECT

public:
    explicit IgnoredElementsDialog(ShellSession& session, QWidget* parent = nullptr);

    // Fills both lists from the rules.
    void Refresh();

private:
    void RemoveAll();
    void RemoveSelected();
    void LoadFromFile();
    void SaveToFile();
    void EditSelected();
    void RemoveCommon();
    std::vector<int> SelectedRows(int list) const;
    QString OptionsFolder() const;
    void RememberFolder(const QString& path);

    ShellSession& m_session;
};

}  // namespace velmark
