#include "visual/dialogs/KeyAttributeDialog.h"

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
    setObjectName(QStringLiteral("1601"));
    setWindowTitle(QString::fromStdU16String(form.title));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("Attributes:"), this));
    auto* list = Numbered(new QListWidget(this), 1598);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::u16string& name : form.attributes)
        list->addItem(QString::fromStdU16String(name));
    if (form.selected >= 0 && form.selected < list->count()) {
        list->setCurrentRow(form.selected);
        list->item(form.selected)->setSelected(true);
    } else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    top->addWidget(list);
    auto* box = Numbered(new QCheckBox(QStringLiteral("Key Attribute"), this), 1602);
    box->setChecked(form.keyAttribute);
    top->addWidget(box);
    auto* buttons = new QDialogButtonBox(this);
    Numbered(buttons->addButton(QDialogButtonBox::Ok), 1);
    auto* help = Numbered(buttons->addButton(QDialogButtonBox::Help), 1017);
    Numbered(buttons->addButton(QDialogButtonBox::Cancel), 2);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    AttachHelp(this, help, QStringLiteral("htm/cmpkeyat.htm"));
    CenterOverParent(this);
}

KeyAttributeForm KeyAttributeDialog::Form() const
{
    KeyAttributeForm f = m_opened;
    f.keyAttribute = Control<QCheckBox>(this, 1602)->isChecked();
    const QList<QListWidgetItem*> chosen = Control<QListWidget>(this, 1598)->selectedItems();
    f.selected = chosen.isEmpty() ? -1 : Control<QListWidget>(this, 1598)->row(chosen.front());
    return f;
}

}  // namespace velmark
