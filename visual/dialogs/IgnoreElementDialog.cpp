/*
 * Builds the Ignore Element dialog from an IgnoreElementForm and reads the user's choices back
 * into one. Every control is named by its control number, and later steps find controls only by
 * that name through Control<T>(). The constructor's order is therefore required: the controls are
 * built first, the form's values are then filled in, enabling is set from those values, and
 * placement comes last. Form() starts from the form the dialog was opened with, so fields that no
 * control shows pass through unchanged. The two attribute lists are edited only inside the dialog;
 * nothing reaches the rules until the caller takes Form() after OK.
 */
#include "visual/dialogs/IgnoreElementDialog.h"

#include "visual/dialogs/ControlIds.h"
#include "visual/dialogs/DialogSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmark {
namespace {


// Indexed by rule kind: radio k shows entry k. Every kind from 0 to IgnoreRule::kLastKind needs an
// entry here.
const char* const kKindTexts[] = {"The entire Element", "Content of Element", "Attributes of Element",
                                  "Content and Attributes", "Specified Attributes",
                                  "Content and Specified Attributes"};

// Converts through a temporary u16string because QString takes an owned string, not a view.
QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

}  // namespace

IgnoreElementDialog::IgnoreElementDialog(const IgnoreElementForm& form, QWidget* parent)
    : QDialog(parent), m_opened(form)
{
    Build();
    Fill(form);
    // Runs once after Fill because the toggled signals only fire on later changes; without this
    // call the enabled state would not match the loaded checkboxes.
    UpdateEnabling();
    // Comes last because it calls adjustSize(), which needs the filled lists and title to be in
    // place.
    CenterOverParent(this);
}

void IgnoreElementDialog::Build()
{
    setObjectName(QString::number(ctl::kIgnoreElementDialog));
    auto* top = new QVBoxLayout(this);
    auto* ignore = Numbered(new QCheckBox(QStringLiteral("Ignore Element"), this), ctl::kIgnore);
    top->addWidget(ignore);
    connect(ignore, &QCheckBox::toggled, this, &IgnoreElementDialog::UpdateEnabling);
    BuildChoices(top);
    BuildAttributeLists(top);
    BuildCondition(top);
    BuildButtons(top);
}

// How the rule names the element (short, full, this one only) and what of it is ignored.
void IgnoreElementDialog::BuildChoices(QVBoxLayout* top)
{
    auto* row = new QHBoxLayout;
    auto* names = new QGroupBox(this);
    auto* namesLayout = new QVBoxLayout(names);
    auto* nameGroup = new QButtonGroup(this);
    // The radios are named after the form's name-choice values, not after ctl numbers. That lets
    // Fill and Form match f.nameChoice to a radio directly.
    const std::pair<int, const char*> nameRadios[] = {{IgnoreElementForm::kByShortName, "Ignore Element by short name"},
                                                      {IgnoreElementForm::kByFullName, "Ignore Element by full name"},
                                                      {IgnoreElementForm::kOnlySelected, "Ignore only selected Element"}};
    for (const auto& [id, text] : nameRadios) {
        auto* radio = Numbered(new QRadioButton(QString::fromLatin1(text), names), id);
        nameGroup->addButton(radio, id);
        namesLayout->addWidget(radio);
    }
    namesLayout->addStretch();
    auto* kinds = new QGroupBox(this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    auto* kindGroup = new QButtonGroup(this);
    for (int k = 0; k <= IgnoreRule::kLastKind; ++k) {
        // The object name is ctl::kFirstKind + k while the group id is k, so the rule kind maps to
        // a control number by an offset.
        auto* radio = Numbered(new QRadioButton(QString::fromLatin1(kKindTexts[k]), kinds), ctl::kFirstKind + k);
        kindGroup->addButton(radio, k);
        kindsLayout->addWidget(radio);
    }
    row->addWidget(names);
    row->addWidget(kinds);
    top->addLayout(row);
}

// The element's attributes beside the common ones, with the buttons that move them.
void IgnoreElementDialog::BuildAttributeLists(QVBoxLayout* top)
{
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Element Attributes:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Common Attributes:"), this), 0, 1);
    auto* attributes = Numbered(new QListWidget(this), ctl::kAttributes);
    auto* common = Numbered(new QListWidget(this), ctl::kCommon);
    for (QListWidget* list : {attributes, common}) {
        // Several attributes can be selected at once, so one click of Add or Remove moves them
        // all.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumHeight(90);
    }
    lists->addWidget(attributes, 1, 0);
    lists->addWidget(common, 1, 1);
    auto* add = Numbered(new QPushButton(QStringLiteral("Add to Common Attributes"), this), ctl::kAddCommon);
    auto* remove = Numbered(new QPushButton(QStringLiteral("Remove from Common Attributes"), this), ctl::kRemoveCommon);
    lists->addWidget(add, 2, 0);
    lists->addWidget(remove, 2, 1);
    top->addLayout(lists);
    connect(add, &QPushButton::clicked, this, &IgnoreElementDialog::AddToCommon);
    connect(remove, &QPushButton::clicked, this, &IgnoreElementDialog::RemoveFromCommon);
}

void IgnoreElementDialog::BuildCondition(QVBoxLayout* top)
{
    auto* conditionBox = new QGroupBox(this);
    auto* grid = new QGridLayout(conditionBox);
    auto* condition = Numbered(new QCheckBox(QStringLiteral("Condition of Ignoring"), conditionBox), ctl::kCondition);
    auto* negate = Numbered(new QCheckBox(QStringLiteral("Not"), conditionBox), ctl::kNot);
    auto* tested = Numbered(new QComboBox(conditionBox), ctl::kTested);
    auto* op = Numbered(new QComboBox(conditionBox), ctl::kOperator);
    for (const char16_t* text : kOperatorItems)
        op->addItem(QString::fromUtf16(text));
    auto* value = Numbered(new QLineEdit(conditionBox), ctl::kValue);
    // The line edit cannot take more characters than the form's value field allows.
    value->setMaxLength(static_cast<int>(IgnoreElementForm::kMaxValue));
    auto* missing = Numbered(new QCheckBox(QStringLiteral("Ignore if not exist"), conditionBox), ctl::kIfMissing);
    auto* caseBox = Numbered(new QCheckBox(QStringLiteral("Case sensitive"), conditionBox), ctl::kCaseSensitive);
    grid->addWidget(condition, 0, 0, 1, 2);
    grid->addWidget(negate, 1, 0);
    grid->addWidget(tested, 1, 1);
    grid->addWidget(op, 1, 2);
    grid->addWidget(value, 1, 3);
    grid->addWidget(missing, 2, 1);
    grid->addWidget(caseBox, 2, 2);
    grid->setColumnStretch(3, 1);
    top->addWidget(conditionBox);
    // Toggling the condition checkbox enables or disables the fields on the rows below it.
    connect(condition, &QCheckBox::toggled, this, &IgnoreElementDialog::UpdateEnabling);
}

void IgnoreElementDialog::BuildButtons(QVBoxLayout* top)
{
    auto* buttons = new QDialogButtonBox(this);
    Numbered(buttons->addButton(QDialogButtonBox::Ok), ctl::kOk);
    Numbered(buttons->addButton(QDialogButtonBox::Cancel), ctl::kCancel);
    auto* help = Numbered(buttons->addButton(QDialogButtonBox::Help), ctl::kHelp);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Help button and F1 both open the same topic.
    AttachHelp(this, help, QStringLiteral("htm/igndlg.htm"));
}

void IgnoreElementDialog::Fill(const IgnoreElementForm& f)
{
    setWindowTitle(Q(f.title));
    Control<QCheckBox>(this, ctl::kIgnore)->setChecked(f.ignored);
    // A nameChoice that matches none of the three radios leaves all of them unchecked.
    if (auto* radio = Control<QRadioButton>(this, f.nameChoice))
        radio->setChecked(true);
    Control<QRadioButton>(this, ctl::kFirstKind + f.kind)->setChecked(true);
    auto* attributes = Control<QListWidget>(this, ctl::kAttributes);
    for (size_t i = 0; i < f.attributes.size(); ++i) {
        attributes->addItem(Q(f.attributes[i]));
        // The selection vector may be shorter than the list; the missing entries count as
        // unselected.
        attributes->item(static_cast<int>(i))->setSelected(i < f.attributeSelected.size() && f.attributeSelected[i]);
    }
    auto* common = Control<QListWidget>(this, ctl::kCommon);
    for (const std::u16string& name : f.common)
        common->addItem(Q(name));
    auto* tested = Control<QComboBox>(this, ctl::kTested);
    // Index 0 of the tested list is always the content item, and the attribute names follow from
    // index 1. Form() relies on this layout when it rebuilds f.tested.
    tested->addItem(QString::fromUtf16(kContentItem));
    for (const std::u16string& name : f.tested)
        tested->addItem(Q(name));
    tested->setCurrentIndex(f.testedIndex);
    Control<QComboBox>(this, ctl::kOperator)->setCurrentIndex(f.operatorItem);
    Control<QCheckBox>(this, ctl::kCondition)->setChecked(f.condition);
    Control<QCheckBox>(this, ctl::kNot)->setChecked(f.negate);
    Control<QLineEdit>(this, ctl::kValue)->setText(Q(f.value));
    Control<QCheckBox>(this, ctl::kIfMissing)->setChecked(f.ignoreIfMissing);
    Control<QCheckBox>(this, ctl::kCaseSensitive)->setChecked(f.caseSensitive);
}

void IgnoreElementDialog::UpdateEnabling()
{
    const bool on = Control<QCheckBox>(this, ctl::kIgnore)->isChecked();
    for (int id : {int(IgnoreElementForm::kByShortName), int(IgnoreElementForm::kByFullName),
                   int(IgnoreElementForm::kOnlySelected)})
        Control<QWidget>(this, id)->setEnabled(on);
    for (int k = 0; k <= IgnoreRule::kLastKind; ++k)
        Control<QWidget>(this, ctl::kFirstKind + k)->setEnabled(on);
    auto* condition = Control<QCheckBox>(this, ctl::kCondition);
    condition->setEnabled(on);
    // The condition fields are active only while both Ignore Element and Condition are checked.
    const bool fields = on && condition->isChecked();
    for (int id : {ctl::kNot, ctl::kTested, ctl::kOperator, ctl::kValue, ctl::kIfMissing, ctl::kCaseSensitive})
        Control<QWidget>(this, id)->setEnabled(fields);
}

void IgnoreElementDialog::AddToCommon()
{
    auto* common = Control<QListWidget>(this, ctl::kCommon);
    for (const QListWidgetItem* item : Control<QListWidget>(this, ctl::kAttributes)->selectedItems())
        if (common->findItems(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            common->addItem(item->text());
}

void IgnoreElementDialog::RemoveFromCommon()
{
    for (QListWidgetItem* item : Control<QListWidget>(this, ctl::kCommon)->selectedItems())
        delete item;
}

IgnoreElementForm IgnoreElementDialog::Form() const
{
    IgnoreElementForm f = m_opened;
    f.ignored = Control<QCheckBox>(this, ctl::kIgnore)->isChecked();
    for (int id : {int(IgnoreElementForm::kByShortName), int(IgnoreElementForm::kByFullName),
                   int(IgnoreElementForm::kOnlySelected)})
        if (Control<QRadioButton>(this, id)->isChecked())
            f.nameChoice = id;
    // Kind 0, the entire element, is used when no kind radio is checked.
    f.kind = 0;
    for (int k = 0; k <= IgnoreRule::kLastKind; ++k)
        if (Control<QRadioButton>(this, ctl::kFirstKind + k)->isChecked()) {
            f.kind = static_cast<uint8_t>(k);
            break;
        }
    auto* attributes = Control<QListWidget>(this, ctl::kAttributes);
    f.attributes.clear();
    f.attributeSelected.clear();
    for (int i = 0; i < attributes->count(); ++i) {
        f.attributes.push_back(attributes->item(i)->text().toStdU16String());
        f.attributeSelected.push_back(attributes->item(i)->isSelected());
    }
    auto* common = Control<QListWidget>(this, ctl::kCommon);
    f.common.clear();
    for (int i = 0; i < common->count(); ++i)
        f.common.push_back(common->item(i)->text().toStdU16String());
    auto* tested = Control<QComboBox>(this, ctl::kTested);
    f.tested.clear();
    // Starts at 1 to leave out the fixed content item that Fill put first.
    for (int i = 1; i < tested->count(); ++i)
        f.tested.push_back(tested->itemText(i).toStdU16String());
    // currentIndex() is -1 for an empty combo box; it is clamped to 0.
    f.testedIndex = std::max(0, tested->currentIndex());
    f.operatorItem = std::max(0, Control<QComboBox>(this, ctl::kOperator)->currentIndex());
    f.condition = Control<QCheckBox>(this, ctl::kCondition)->isChecked();
    f.negate = Control<QCheckBox>(this, ctl::kNot)->isChecked();
    // Returns the value text as it stands even while the condition fields are disabled.
    f.value = Control<QLineEdit>(this, ctl::kValue)->text().toStdU16String();
    f.ignoreIfMissing = Control<QCheckBox>(this, ctl::kIfMissing)->isChecked();
    f.caseSensitive = Control<QCheckBox>(this, ctl::kCaseSensitive)->isChecked();
    return f;
}

}  // namespace velmark
