#pragma once
// Dialog 1587 "Ignore Element": shows an IgnoreElementForm and gives it back as edited. Every
// control carries its number as object name.
#include "visual/dialogs/IgnoreElementForm.h"

#include <QDialog>

class QVBoxLayout;

namespace velmark {

class IgnoreElementDialog : public QDialog {
    Q_OBJECT

public:
    explicit IgnoreElementDialog(const IgnoreElementForm& form, QWidget* parent = nullptr);

    // The form as the controls show it now.
    IgnoreElementForm Form() const;

private:
    void Build();
    void BuildChoices(QVBoxLayout* top);
    void BuildAttributeLists(QVBoxLayout* top);
    void BuildCondition(QVBoxLayout* top);
    void BuildButtons(QVBoxLayout* top);
    void Fill(const IgnoreElementForm& form);
    void UpdateEnabling();
    void AddToCommon();
    void RemoveFromCommon();

    IgnoreElementForm m_opened;
};

}  // namespace velmark
