/*
 * Builds the "Key Attribute" dialog from a KeyAttributeForm: a single-selection list of attribute
 * names, the key attribute box, and OK, Help and Cancel buttons. Form() starts from a copy of the
 * opened form, so the title and attribute list come back unchanged; only the box state and the
 * selected row are read from the controls.
 */
#include "visual/dialogs/KeyAttributeDialog.h"

#include "visual/dialogs/ControlIds.h"
#include "visual/dialogs/DialogSupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmark {

KeyAttributeDialog::KeyAttributeDialog(const KeyAttributeForm& form, QWidget* parent)
    : QDialog(parent), m_opened(form)
{
    setObjectName(QString::number(ctl::kKeyAttributeDialog));
    setWindowTitle(QString::fromStdU16String(form.title));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("Attributes:"), this));
    auto* list = Numbered(new QListWidget(this), ctl::kAttributes);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::u16string& name : form.attributes)
        list->addItem(QString::fromStdU16String(name));
    // A selection of -1, or any index outside the list, leaves no current row and nothing
    // selected. Form() then returns -1 unless the user picks a row.
    if (form.selected >= 0 && form.selected < list->count()) {
        list->setCurrentRow(form.selected);
        list->item(form.selected)->setSelected(true);
    } else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    top->addWidget(list);
    auto* box = Numbered(new QCheckBox(QStringLiteral("Key Attribute"), this), ctl::kKeyAttribute);
    box->setChecked(form.keyAttribute);
    top->addWidget(box);
    auto* buttons = new QDialogButtonBox(this);
    Numbered(buttons->addButton(QDialogButtonBox::Ok), ctl::kOk);
    auto* help = Numbered(buttons->addButton(QDialogButtonBox::Help), ctl::kHelp);
    Numbered(buttons->addButton(QDialogButtonBox::Cancel), ctl::kCancel);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    AttachHelp(this, help, QStringLiteral("htm/cmpkeyat.htm"));
    CenterOverParent(this);
}

KeyAttributeForm KeyAttributeDialog::Form() const
{
    KeyAttributeForm f = m_opened;
    f.keyAttribute = Control<QCheckBox>(this, ctl::kKeyAttribute)->isChecked();
    const QList<QListWidgetItem*> chosen = Control<QListWidget>(this, ctl::kAttributes)->selectedItems();
    // Single selection means front() is the only selected item; with no item selected the result
    // is -1.
    f.selected = chosen.isEmpty() ? -1 : Control<QListWidget>(this, ctl::kAttributes)->row(chosen.front());
    return f;
}

}  // namespace velmark
