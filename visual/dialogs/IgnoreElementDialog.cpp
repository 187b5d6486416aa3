#include "visual/dialogs/IgnoreElementDialog.h"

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

constexpr int kIgnore = 1594;
constexpr int kFirstKind = 1588;
constexpr int kAttributes = 1598;
constexpr int kAddCommon = 1603;
constexpr int kCommon = 1604;
constexpr int kRemoveCommon = 1605;
constexpr int kCondition = 1610;
constexpr int kNot = 1611;
constexpr int kTested = 1612;
constexpr int kOperator = 1613;
constexpr int kValue = 1614;
constexpr int kIfMissing = 1615;
constexpr int kCaseSensitive = 1012;

const char* const kKindTexts[] = {"The entire Element", "Content of Element", "Attributes of Element",
                                  "Content and Attributes", "Specified Attributes",
                                  "Content and Specified Attributes"};

QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

}  // namespace

IgnoreElementDialog::IgnoreElementDialog(const IgnoreElementForm& form, QWidget* parent)
    : QDialog(parent), m_opened(form)
{
    Build();
    Fill(form);
    UpdateEnabling();
    CenterOverParent(this);
}

void IgnoreElementDialog::Build()
{
    setObjectName(QStringLiteral("1587"));
    auto* top = new QVBoxLayout(this);
    auto* ignore = Numbered(new QCheckBox(QStringLiteral("Ignore Element"), this), kIgnore);
    top->addWidget(ignore);

    auto* row = new QHBoxLayout;
    auto* names = new QGroupBox(this);
    auto* namesLayout = new QVBoxLayout(names);
    auto* nameGroup = new QButtonGroup(this);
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
        auto* radio = Numbered(new QRadioButton(QString::fromLatin1(kKindTexts[k]), kinds), kFirstKind + k);
        kindGroup->addButton(radio, k);
        kindsLayout->addWidget(radio);
    }
    row->addWidget(names);
    row->addWidget(kinds);
    top->addLayout(row);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Element Attributes:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Common Attributes:"), this), 0, 1);
    auto* attributes = Numbered(new QListWidget(this), kAttributes);
    auto* common = Numbered(new QListWidget(this), kCommon);
    for (QListWidget* list : {attributes, common}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumHeight(90);
    }
    lists->addWidget(attributes, 1, 0);
    lists->addWidget(common, 1, 1);
    auto* add = Numbered(new QPushButton(QStringLiteral("Add to Common Attributes"), this), kAddCommon);
    auto* remove = Numbered(new QPushButton(QStringLiteral("Remove from Common Attributes"), this), kRemoveCommon);
    lists->addWidget(add, 2, 0);
    lists->addWidget(remove, 2, 1);
    top->addLayout(lists);

    auto* conditionBox = new QGroupBox(this);
    auto* grid = new QGridLayout(conditionBox);
    auto* condition = Numbered(new QCheckBox(QStringLiteral("Condition of Ignoring"), conditionBox), kCondition);
    auto* negate = Numbered(new QCheckBox(QStringLiteral("Not"), conditionBox), kNot);
    auto* tested = Numbered(new QComboBox(conditionBox), kTested);
    auto* op = Numbered(new QComboBox(conditionBox), kOperator);
    for (const char16_t* text : kOperatorItems)
        op->addItem(QString::fromUtf16(text));
    auto* value = Numbered(new QLineEdit(conditionBox), kValue);
    value->setMaxLength(static_cast<int>(IgnoreElementForm::kMaxValue));
    auto* missing = Numbered(new QCheckBox(QStringLiteral("Ignore if not exist"), conditionBox), kIfMissing);
    auto* caseBox = Numbered(new QCheckBox(QStringLiteral("Case sensitive"), conditionBox), kCaseSensitive);
    grid->addWidget(condition, 0, 0, 1, 2);
    grid->addWidget(negate, 1, 0);
    grid->addWidget(tested, 1, 1);
    grid->addWidget(op, 1, 2);
    grid->addWidget(value, 1, 3);
    grid->addWidget(missing, 2, 1);
    grid->addWidget(caseBox, 2, 2);
    grid->setColumnStretch(3, 1);
    top->addWidget(conditionBox);

    auto* buttons = new QDialogButtonBox(this);
    Numbered(buttons->addButton(QDialogButtonBox::Ok), 1);
    Numbered(buttons->addButton(QDialogButtonBox::Cancel), 2);
    auto* help = Numbered(buttons->addButton(QDialogButtonBox::Help), 1017);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    AttachHelp(this, help, QStringLiteral("htm/igndlg.htm"));

    connect(ignore, &QCheckBox::toggled, this, &IgnoreElementDialog::UpdateEnabling);
    connect(condition, &QCheckBox::toggled, this, &IgnoreElementDialog::UpdateEnabling);
    connect(add, &QPushButton::clicked, this, &IgnoreElementDialog::AddToCommon);
    connect(remove, &QPushButton::clicked, this, &IgnoreElementDialog::RemoveFromCommon);
}

void IgnoreElementDialog::Fill(const IgnoreElementForm& f)
{
    setWindowTitle(Q(f.title));
    Control<QCheckBox>(this, kIgnore)->setChecked(f.ignored);
    if (auto* radio = Control<QRadioButton>(this, f.nameChoice))
        radio->setChecked(true);
    Control<QRadioButton>(this, kFirstKind + f.kind)->setChecked(true);
    auto* attributes = Control<QListWidget>(this, kAttributes);
    for (size_t i = 0; i < f.attributes.size(); ++i) {
        attributes->addItem(Q(f.attributes[i]));
        attributes->item(static_cast<int>(i))->setSelected(i < f.attributeSelected.size() && f.attributeSelected[i]);
    }
    auto* common = Control<QListWidget>(this, kCommon);
    for (const std::u16string& name : f.common)
        common->addItem(Q(name));
    auto* tested = Control<QComboBox>(this, kTested);
    tested->addItem(QString::fromUtf16(kContentItem));
    for (const std::u16string& name : f.tested)
        tested->addItem(Q(name));
    tested->setCurrentIndex(f.testedIndex);
    Control<QComboBox>(this, kOperator)->setCurrentIndex(f.operatorItem);
    Control<QCheckBox>(this, kCondition)->setChecked(f.condition);
    Control<QCheckBox>(this, kNot)->setChecked(f.negate);
    Control<QLineEdit>(this, kValue)->setText(Q(f.value));
    Control<QCheckBox>(this, kIfMissing)->setChecked(f.ignoreIfMissing);
    Control<QCheckBox>(this, kCaseSensitive)->setChecked(f.caseSensitive);
}

void IgnoreElementDialog::UpdateEnabling()
{
    const bool on = Control<QCheckBox>(this, kIgnore)->isChecked();
    for (int id : {int(IgnoreElementForm::kByShortName), int(IgnoreElementForm::kByFullName),
                   int(IgnoreElementForm::kOnlySelected)})
        Control<QWidget>(this, id)->setEnabled(on);
    for (int k = 0; k <= IgnoreRule::kLastKind; ++k)
        Control<QWidget>(this, kFirstKind + k)->setEnabled(on);
    auto* condition = Control<QCheckBox>(this, kCondition);
    condition->setEnabled(on);
    const bool fields = on && condition->isChecked();
    for (int id : {kNot, kTested, kOperator, kValue, kIfMissing, kCaseSensitive})
        Control<QWidget>(this, id)->setEnabled(fields);
}

void IgnoreElementDialog::AddToCommon()
{
    auto* common = Control<QListWidget>(this, kCommon);
    for (const QListWidgetItem* item : Control<QListWidget>(this, kAttributes)->selectedItems())
        if (common->findItems(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            common->addItem(item->text());
}

void IgnoreElementDialog::RemoveFromCommon()
{
    for (QListWidgetItem* item : Control<QListWidget>(this, kCommon)->selectedItems())
        delete item;
}

IgnoreElementForm IgnoreElementDialog::Form() const
{
    IgnoreElementForm f = m_opened;
    f.ignored = Control<QCheckBox>(this, kIgnore)->isChecked();
    for (int id : {int(IgnoreElementForm::kByShortName), int(IgnoreElementForm::kByFullName),
                   int(IgnoreElementForm::kOnlySelected)})
        if (Control<QRadioButton>(this, id)->isChecked())
            f.nameChoice = id;
    f.kind = 0;
    for (int k = 0; k <= IgnoreRule::kLastKind; ++k)
        if (Control<QRadioButton>(this, kFirstKind + k)->isChecked()) {
            f.kind = static_cast<uint8_t>(k);
            break;
        }
    auto* attributes = Control<QListWidget>(this, kAttributes);
    f.attributes.clear();
    f.attributeSelected.clear();
    for (int i = 0; i < attributes->count(); ++i) {
        f.attributes.push_back(attributes->item(i)->text().toStdU16String());
        f.attributeSelected.push_back(attributes->item(i)->isSelected());
    }
    auto* common = Control<QListWidget>(this, kCommon);
    f.common.clear();
    for (int i = 0; i < common->count(); ++i)
        f.common.push_back(common->item(i)->text().toStdU16String());
    auto* tested = Control<QComboBox>(this, kTested);
    f.tested.clear();
    for (int i = 1; i < tested->count(); ++i)
        f.tested.push_back(tested->itemText(i).toStdU16String());
    f.testedIndex = std::max(0, tested->currentIndex());
    f.operatorItem = std::max(0, Control<QComboBox>(this, kOperator)->currentIndex());
    f.condition = Control<QCheckBox>(this, kCondition)->isChecked();
    f.negate = Control<QCheckBox>(this, kNot)->isChecked();
    f.value = Control<QLineEdit>(this, kValue)->text().toStdU16String();
    f.ignoreIfMissing = Control<QCheckBox>(this, kIfMissing)->isChecked();
    f.caseSensitive = Control<QCheckBox>(this, kCaseSensitive)->isChecked();
    return f;
}

}  // namespace velmark
