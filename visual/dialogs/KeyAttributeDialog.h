#pragma once
// Dialog 1601 "Key Attribute": the element's attributes and the box that makes the selected one
// the key attribute.
#include "visual/dialogs/KeyAttributeForm.h"

#include <QDialog>

namespace velmark {

class KeyAttributeDialog : public QDialog {
    Q_OBJECT

public:
    explicit KeyAttributeDialog(const KeyAttributeForm& form, QWidget* parent = nullptr);
    KeyAttributeForm Form() const;

private:
    KeyAttributeForm m_opened;
};

}  // namespace velmark
