/*
 * Builds the list of CSV columns from the selected XML node, lets the user edit it and then runs
 * an external converter on the XML file. m_fields holds the fields; the tree widget m_list only
 * mirrors it, so every change goes through m_fields and is followed by Refill and then SelectRows,
 * because list rows are indexes into m_fields.Fields(). Start writes the field file, then launches
 * the converter with arguments built from the option controls. Finished reports the result and
 * clears m_process, which is non-null exactly while a conversion is running.
 */
#include "visual/csv/CsvDialog.h"

#include "engine/options/CompareOptions.h"
#include "platform/AtomicFile.h"
#include "platform/SystemError.h"
#include "settings/store/VisualSettings.h"
#include "visual/help/Help.h"
#include "visual/help/Launch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <cerrno>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmark {
namespace {

// Indexed by the type combo's row, so entry i is the name of type code i for the three editable
// types.
const char* const kTypeNames[] = {"Simple", "Common", "Scope"};
// The operator combo's rows. A condition's operatorCode equals the row, except that
// case-insensitive "equals" and "contains" are stored as 5 and 6 (row + 2).
const char* const kOperators[] = {"length equals", "length less than", "length great than", "equals", "contains"};

// The type icons (12 x 10) and the condition mark (6 x 8), drawn once.
QPixmap TypeIcon(int type, bool condition)
{
    // Indexed by the type clamped to 0..3, so a type outside that range takes the first or the
    // last colour.
    static const QColor colors[] = {QColor(40, 90, 200), QColor(30, 140, 60), QColor(200, 120, 20), QColor(120, 120, 120)};
    // The 20 px width leaves room to the right of the 10 px wide body for the condition mark at x
    // 13..19.
    QPixmap pixmap(20, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(colors[std::clamp(type, 0, 3)]);
    // Constant fields are the only ones drawn as a circle; every other type is a square of its
    // colour.
    if (type == CsvField::kConstant)
        p.drawEllipse(QRect(2, 2, 10, 10));
    else
        p.drawRect(QRect(2, 2, 12, 10).adjusted(0, 0, -2, 0));
    if (condition) {
        p.setBrush(QColor(200, 30, 30));
        // A small red triangle pointing right, added only for fields that carry a condition.
        const QPoint mark[] = {QPoint(13, 0), QPoint(19, 4), QPoint(13, 8)};
        p.drawPolygon(mark, 3);
    }
    return pixmap;
}

// Cuts off the extension only when the last dot comes after the last '/' or '\'. "a/b.xml" gives
// "a/b", while "dir.v/file" has its dot before the slash and stays unchanged. With no dot at all,
// -1 is never greater than the slash index, so the path is returned whole.
QString StemOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return dot > slash ? path.left(dot) : path;
}

}  // namespace

// For "data/in.xml" this proposes "data/in.csv", and the next function proposes "data/in.txt".
QString DefaultCsvFileName(const QString& xmlPath) { return StemOf(xmlPath) + QStringLiteral(".csv"); }
QString DefaultFieldFileName(const QString& xmlPath) { return StemOf(xmlPath) + QStringLiteral(".txt"); }

// The fields must exist before BuildControls, because PlaceOptions reads m_fields.RecordText() for
// its label. Refill then fills the list, and OnSelection sets the controls for the empty
// selection.
CsvDialog::CsvDialog(const XMLNode& selected, const QString& xmlPath, CompareOptions& options,
                     VisualSettings& visual, MessageRouter& router, QWidget* parent)
    : QDialog(parent), m_xmlPath(xmlPath), m_options(options), m_visual(visual), m_router(router)
{
    setWindowTitle(QStringLiteral("Convert XML to CSV"));
    SetHelpTopic(this, QStringLiteral("htm/xml2csv.htm"));
    // The two settings are read only here. Toggling their check boxes later changes the settings,
    // but the list already built stays as it is.
    m_fields.Build(selected, m_visual.AddAllElements != 0, m_visual.ShortNameField != 0);
    BuildControls();
    m_fieldFile->setText(DefaultFieldFileName(xmlPath));
    m_csvFile->setText(DefaultCsvFileName(xmlPath));
    Refill();
    OnSelection();
}

CsvDialog::~CsvDialog()
{
    // Disconnecting first keeps the finished and error handlers from running against a dialog that
    // is being destroyed.
    if (m_process) {
        // The converter removes its unfinished output when it is told to stop.
        m_process->disconnect(this);
        // Asks the converter to stop and allows it three seconds. After that it is killed, with
        // one more second of waiting for the kill to take effect.
        m_process->terminate();
        if (!m_process->waitForFinished(3000))
            m_process->kill();
        m_process->waitForFinished(1000);
    }
}

// Command ids 600..604 map onto the five tool buttons. Any other id gives null.
QToolButton* CsvDialog::ToolButton(int id) const { return id >= 600 && id <= 604 ? m_tools[id - 600] : nullptr; }

void CsvDialog::BuildControls()
{
    // The builders run top to bottom in layout order. BuildOptions must come before PlaceOptions,
    // which places the widgets it creates.
    auto* layout = new QVBoxLayout(this);
    BuildFieldTools(layout);
    BuildFieldList(layout);
    BuildFieldGroup(layout);
    BuildFileRows(layout);
    BuildOptions();
    PlaceOptions(layout);
    BuildButtons(layout);
}

// The tool bar over the field list.
void CsvDialog::BuildFieldTools(QVBoxLayout* layout)
{
    auto* tools = new QHBoxLayout;
    const struct {
        QStyle::StandardPixmap icon;
        const char* tip;
    } buttons[] = {{QStyle::SP_FileDialogNewFolder, "Add constant field"},
                   {QStyle::SP_FileDialogDetailedView, "Add duplicate field"},
                   {QStyle::SP_TrashIcon, "Delete selected field(s)"},
                   {QStyle::SP_ArrowUp, "Move the selected field up"},
                   {QStyle::SP_ArrowDown, "Move the selected field down"}};
    // Button i sends command 600 + i to OnCommand, so the order of the table above fixes which
    // command each icon runs.
    for (int i = 0; i < 5; ++i) {
        m_tools[i] = new QToolButton(this);
        m_tools[i]->setIcon(style()->standardIcon(buttons[i].icon));
        m_tools[i]->setToolTip(QString::fromLatin1(buttons[i].tip));
        m_tools[i]->setWhatsThis(QString::fromLatin1(buttons[i].tip));
        m_tools[i]->setAutoRaise(true);
        tools->addWidget(m_tools[i]);
        connect(m_tools[i], &QToolButton::clicked, this, [this, i] { OnCommand(600 + i); });
    }
    tools->addStretch(1);
    layout->addLayout(tools);
}

// The field list: one row per CSV column.
void CsvDialog::BuildFieldList(QVBoxLayout* layout)
{
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Field name"), QStringLiteral("Full element name")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setMinimumSize(520, 200);
    m_list->setWhatsThis(QStringLiteral("The CSV columns: the field name (the column title) and the element it takes its "
                                        "value from. The icon shows the field's type; a red mark a condition."));
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CsvDialog::OnSelection);
    // A WidgetShortcut fires only while the list has focus. Delete then runs command 602, the same
    // as the trash button.
    auto* del = new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { OnCommand(602); });
    layout->addWidget(m_list, 1);
}

// The selected field: its name, type and condition.
void CsvDialog::BuildFieldGroup(QVBoxLayout* layout)
{
    auto* field = new QGroupBox(QStringLiteral("Selected field"), this);
    auto* fieldGrid = new QGridLayout(field);
    m_name = new QLineEdit(field);
    m_name->setWhatsThis(QStringLiteral("The name of the selected field; it must not be taken by another field."));
    m_type = new QComboBox(field);
    // The combo's row equals the type code (0..2), so OnSelection and OnUpdate pass indexes
    // straight through as types.
    for (int t = 0; t < 3; ++t)
        m_type->addItem(QIcon(TypeIcon(t, false)), QString::fromLatin1(kTypeNames[t]));
    m_type->setWhatsThis(QStringLiteral("Simple: the value in each record. Common: the last value seen, repeated in "
                                        "later rows. Scope: the value while its holder is open."));
    m_condition = new QCheckBox(QStringLiteral("Condition"), field);
    m_condition->setWhatsThis(QStringLiteral("Write a row only when the field's value passes the test."));
    m_not = new QCheckBox(QStringLiteral("Not"), field);
    m_operator = new QComboBox(field);
    for (const char* op : kOperators)
        m_operator->addItem(QString::fromLatin1(op));
    m_value = new QLineEdit(field);
    // Uses the same limit as the trim in OnUpdate, so a typed value is never cut further there.
    m_value->setMaxLength(CsvFields::kMaxConditionValue);
    m_case = new QCheckBox(QStringLiteral("Case sensitive"), field);
    m_skip = new QCheckBox(QStringLiteral("Skip"), field);
    m_skip->setWhatsThis(QStringLiteral("Skip records that lack this field."));
    m_update = new QPushButton(QStringLiteral("Update"), field);
    m_update->setWhatsThis(QStringLiteral("Gives the selected fields the type, name and condition shown here."));
    fieldGrid->addWidget(new QLabel(QStringLiteral("Field name:"), field), 0, 0);
    fieldGrid->addWidget(m_name, 0, 1, 1, 3);
    fieldGrid->addWidget(new QLabel(QStringLiteral("Field type:"), field), 0, 4);
    fieldGrid->addWidget(m_type, 0, 5);
    fieldGrid->addWidget(m_condition, 1, 0);
    fieldGrid->addWidget(m_not, 1, 1);
    fieldGrid->addWidget(m_operator, 1, 2);
    fieldGrid->addWidget(m_value, 1, 3);
    fieldGrid->addWidget(m_case, 1, 4);
    fieldGrid->addWidget(m_skip, 1, 5);
    fieldGrid->addWidget(m_update, 2, 5);
    // Toggling the condition enables or disables its operator, value and flag controls.
    connect(m_condition, &QCheckBox::toggled, this, &CsvDialog::EnableConditionFields);
    connect(m_update, &QPushButton::clicked, this, &CsvDialog::OnUpdate);
    layout->addWidget(field);
}

// The field file and the CSV file, each with its Choose button.
void CsvDialog::BuildFileRows(QVBoxLayout* layout)
{
    auto* files = new QGridLayout;
    m_fieldFile = new QLineEdit(this);
    m_csvFile = new QLineEdit(this);
    auto* chooseField = new QPushButton(QStringLiteral("Choose"), this);
    auto* chooseCsv = new QPushButton(QStringLiteral("Choose"), this);
    files->addWidget(new QLabel(QStringLiteral("Field file name:"), this), 0, 0);
    files->addWidget(m_fieldFile, 0, 1);
    files->addWidget(chooseField, 0, 2);
    files->addWidget(new QLabel(QStringLiteral("CSV file name:"), this), 1, 0);
    files->addWidget(m_csvFile, 1, 1);
    files->addWidget(chooseCsv, 1, 2);
    m_fieldFile->setWhatsThis(QStringLiteral("The file that describes the columns for the converter."));
    m_csvFile->setWhatsThis(QStringLiteral("The CSV file to write; it is replaced only when the conversion succeeds."));
    connect(chooseField, &QPushButton::clicked, this,
            [this] { ChooseFile(m_fieldFile, QStringLiteral("Select Field's File")); });
    connect(chooseCsv, &QPushButton::clicked, this, [this] { ChooseFile(m_csvFile, QStringLiteral("Select CSV File")); });
    layout->addLayout(files);
}

// The options of the CSV file and of the proposed fields.
void CsvDialog::BuildOptions()
{
    m_keepLineBreaks = new QCheckBox(QStringLiteral("Leave CR/LF unchanged"), this);
    m_keepLineBreaks->setWhatsThis(QStringLiteral("Keep line breaks inside values; otherwise each becomes a blank."));
    m_quote = new QCheckBox(QStringLiteral("Enclose CSV by quotes"), this);
    m_quote->setWhatsThis(QStringLiteral("Put every field in double quotes."));
    m_quoteLabel = new QLabel(QStringLiteral("Replacing quote to"), this);
    m_quoteReplacement = new QComboBox(this);
    m_quoteReplacement->addItems({QStringLiteral("Apostroph"), QStringLiteral("Back slash and quote"),
                                  QStringLiteral("Slash and quote"), QStringLiteral("No replacement")});
    // Row -1 means no choice; Arguments then passes an empty replacement, which per its help text
    // doubles the quote.
    m_quoteReplacement->setCurrentIndex(-1);
    m_quoteReplacement->setWhatsThis(QStringLiteral("What a quote inside a value becomes; without a choice it is "
                                                    "doubled."));
    m_separator = new QLineEdit(this);
    // Matches the left(9) in Arguments.
    m_separator->setMaxLength(9);
    m_separator->setWhatsThis(QStringLiteral("The separator between fields; empty for a comma, \\t for a tab."));
    m_codePage = new QComboBox(this);
    m_codePage->setEditable(true);
    m_codePage->addItems({QStringLiteral("default"), QStringLiteral("WINDOWS-1250"), QStringLiteral("WINDOWS-1251"),
                          QStringLiteral("WINDOWS-1252"), QStringLiteral("ISO-8859-1"), QStringLiteral("ISO-8859-2"),
                          QStringLiteral("ISO-8859-3"), QStringLiteral("ISO-8859-4"), QStringLiteral("ISO-8859-5"),
                          QStringLiteral("UTF-8"), QStringLiteral("UTF-16")});
    // An editable combo with no row chosen and empty text, so the default encoding is used unless
    // the user picks or types one.
    m_codePage->setCurrentIndex(-1);
    m_codePage->setEditText(QString());
    m_codePage->setWhatsThis(QStringLiteral("The encoding of the CSV file (default UTF-8)."));
    m_maxRows = new QLineEdit(this);
    m_maxRows->setMaxLength(9);
    m_maxRows->setWhatsThis(QStringLiteral("Stop after this many rows; empty for all."));
    m_total = new QLabel(this);
    m_addAll = new QCheckBox(QStringLiteral("Load all elements"), this);
    m_addAll->setChecked(m_visual.AddAllElements != 0);
    m_addAll->setWhatsThis(QStringLiteral("Propose a field also for elements that have children and no text "
                                          "(next time the dialog opens)."));
    m_shortNames = new QCheckBox(QStringLiteral("Generate short field name"), this);
    m_shortNames->setChecked(m_visual.ShortNameField != 0);
    m_shortNames->setWhatsThis(QStringLiteral("Name proposed fields after the last name only (next time the dialog "
                                              "opens)."));
    // These toggles write straight into the stored settings. The fields only read them when the
    // dialog is next constructed.
    connect(m_addAll, &QCheckBox::toggled, this, [this](bool on) { m_visual.AddAllElements = on ? 1 : 0; });
    connect(m_shortNames, &QCheckBox::toggled, this, [this](bool on) { m_visual.ShortNameField = on ? 1 : 0; });
    connect(m_quote, &QCheckBox::toggled, this, [this](bool on) {
        m_quoteLabel->setEnabled(on);
        m_quoteReplacement->setEnabled(on);
    });
    // Disabled at first to match the unchecked quote box; the toggle handler above keeps them in
    // step from then on.
    m_quoteLabel->setEnabled(false);
    m_quoteReplacement->setEnabled(false);
}

void CsvDialog::PlaceOptions(QVBoxLayout* layout)
{
    auto* options = new QGridLayout;
    options->addWidget(m_keepLineBreaks, 0, 0, 1, 2);
    options->addWidget(m_quote, 1, 0, 1, 2);
    options->addWidget(m_quoteLabel, 2, 0);
    options->addWidget(m_quoteReplacement, 2, 1);
    options->addWidget(new QLabel(QStringLiteral("Character to separate:"), this), 0, 2);
    options->addWidget(m_separator, 0, 3);
    options->addWidget(new QLabel(QStringLiteral("default comma"), this), 0, 4);
    options->addWidget(new QLabel(QStringLiteral("Code page of CSV file:"), this), 1, 2);
    options->addWidget(m_codePage, 1, 3, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Maximum amount of rows in CSV:"), this), 2, 2);
    options->addWidget(m_maxRows, 2, 3, 1, 2);
    options->addWidget(m_addAll, 3, 0, 1, 2);
    options->addWidget(m_shortNames, 3, 2, 1, 2);
    options->addWidget(m_total, 3, 4);
    layout->addLayout(options);
    // Which element the proposed fields make a row of, or that they make a single row.
    m_record = new QLabel(m_fields.RecordText(), this);
    m_record->setObjectName(QStringLiteral("RecordNote"));
    m_record->setWordWrap(true);
    layout->addWidget(m_record);
}

// The busy indicator and the buttons.
void CsvDialog::BuildButtons(QVBoxLayout* layout)
{
    auto* bottom = new QHBoxLayout;
    m_busy = new QProgressBar(this);
    // A range of 0..0 makes the bar an endless busy indicator rather than a percentage.
    m_busy->setRange(0, 0);
    m_busy->setMaximumWidth(160);
    m_busy->hide();
    m_busyText = new QLabel(this);
    bottom->addWidget(m_busy);
    bottom->addWidget(m_busyText, 1);
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    m_start->setDefault(true);
    bottom->addWidget(m_start);
    bottom->addWidget(m_close);
    bottom->addWidget(help);
    connect(m_start, &QPushButton::clicked, this, &CsvDialog::Start);
    // Close goes through the overridden reject, which asks before closing while a conversion runs.
    connect(m_close, &QPushButton::clicked, this, &CsvDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(QStringLiteral("htm/xml2csv.htm"), this); });
    layout->addLayout(bottom);
}

void CsvDialog::Refill()
{
    // Signals are blocked so that clearing the list does not fire OnSelection against rows that no
    // longer exist. The selection is lost, so every caller follows with SelectRows.
    m_list->blockSignals(true);
    m_list->clear();
    for (const CsvField& f : m_fields.Fields()) {
        // Items are added in the order of m_fields.Fields(), which keeps list row i and field i
        // the same field.
        auto* item = new QTreeWidgetItem(m_list, {f.name, f.element});
        item->setIcon(0, QIcon(TypeIcon(f.type, f.condition.has_value())));
        if (f.type == CsvField::kConstant)
            item->setToolTip(1, QStringLiteral("Constant value"));
    }
    m_list->blockSignals(false);
    m_total->setText(m_fields.TotalText());
}

std::vector<int> CsvDialog::SelectedRows() const
{
    std::vector<int> rows;
    // Returns the selected rows in ascending order; these are also indexes into m_fields.Fields().
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected())
            rows.push_back(i);
    }
    return rows;
}

void CsvDialog::SelectRows(const std::vector<int>& rows)
{
    m_list->blockSignals(true);
    m_list->clearSelection();
    for (int row : rows) {
        // A row beyond the list yields null and is skipped, so SelectRows({-1}) or a stale index
        // selects nothing.
        if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
            item->setSelected(true);
            // Moves the current item without touching the selection. With several rows, the last
            // one becomes current.
            m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    }
    m_list->blockSignals(false);
    // Signals were blocked above, so the controls are updated once here instead of once per row.
    OnSelection();
}

void CsvDialog::EnableConditionFields()
{
    // The sub-controls are live only when the condition box is enabled (exactly one row selected)
    // and checked.
    const bool on = m_condition->isEnabled() && m_condition->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_not, m_operator, m_value, m_case, m_skip})
        w->setEnabled(on);
}

void CsvDialog::OnSelection()
{
    const std::vector<int> rows = SelectedRows();
    const bool one = rows.size() == 1;
    const bool any = !rows.empty();
    // Name and condition apply to one field only; type and Update work on any number of fields.
    // Delete needs a selection, while duplicate and move need exactly one row.
    m_name->setEnabled(one);
    m_condition->setEnabled(one);
    m_type->setEnabled(any);
    m_update->setEnabled(any);
    m_tools[2]->setEnabled(any);
    for (int id : {1, 3, 4})
        m_tools[id]->setEnabled(one);
    if (one) {
        const CsvField& f = m_fields.Fields()[rows[0]];
        m_name->setText(f.name);
        // A constant's type cannot be changed, so its combo is disabled and keeps whatever row it
        // showed before.
        m_type->setEnabled(f.type != CsvField::kConstant);
        if (f.type != CsvField::kConstant)
            m_type->setCurrentIndex(f.type);
        // Without a condition the controls show a fresh one.
        const CsvCondition c = f.condition.value_or(CsvCondition());
        m_condition->setChecked(f.condition.has_value());
        // Folds the case-insensitive codes back onto their rows. Code 5 shows "equals" with Case
        // sensitive unchecked, while code 4 shows "contains" with it checked.
        m_operator->setCurrentIndex(c.operatorCode >= 5 ? c.operatorCode - 2 : c.operatorCode);
        m_case->setChecked(c.operatorCode != 5 && c.operatorCode != 6);
        m_not->setChecked(c.negate);
        m_skip->setChecked(c.skip);
        m_value->setText(c.value);
    } else {
        m_name->clear();
    }
    EnableConditionFields();
}

void CsvDialog::OnUpdate()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    std::optional<CsvCondition> condition;
    // A condition is built only for a single row with the box checked and a non-empty value; in
    // every other case an empty optional is passed.
    if (rows.size() == 1 && m_condition->isChecked() && !m_value->text().isEmpty()) {
        CsvCondition c;
        c.operatorCode = m_operator->currentIndex();
        // Rows 3 and 4 ("equals", "contains") without case sensitivity become codes 5 and 6, the
        // reverse of the mapping in OnSelection.
        if ((c.operatorCode == 3 || c.operatorCode == 4) && !m_case->isChecked())
            c.operatorCode += 2;
        c.negate = m_not->isChecked();
        c.skip = m_skip->isChecked();
        c.value = m_value->text().left(CsvFields::kMaxConditionValue);
        condition = c;
    }
    // The name edit is used only for a single row. For several rows an empty name is passed.
    const QString name = rows.size() == 1 ? m_name->text() : QString();
    // -1 is passed when the type combo is disabled, that is when nothing is selected or a constant
    // is the single selection.
    const int type = m_type->isEnabled() ? m_type->currentIndex() : -1;
    bool changed = false;
    // A false result is reported as a duplicate name. `changed` decides whether the list needs
    // rebuilding.
    if (!m_fields.Update(rows, type, name, condition, changed)) {
        Show(QMessageBox::Critical, QStringLiteral("Duplicate name error"),
             QStringLiteral("Field '%1' already exists").arg(name), false);
        return;
    }
    if (changed) {
        Refill();
        // After a rebuild the selection is cleared, which also resets the field controls through
        // OnSelection.
        SelectRows({});
    }
}

bool CsvDialog::AddConstant(const QString& name, const QString& value)
{
    // Both name and value need at least two characters. Shorter input returns false without a
    // message, so the small dialog stays open.
    if (name.size() < 2 || value.size() < 2)
        return false;
    if (!m_fields.AddConstant(name, value)) {
        Show(QMessageBox::Critical, QStringLiteral("Duplicate name error"),
             QStringLiteral("Field '%1' already exists").arg(name), false);
        return false;
    }
    Refill();
    // The new constant is the last field, and it is selected so the user sees it.
    SelectRows({static_cast<int>(m_fields.Fields().size()) - 1});
    return true;
}

void CsvDialog::OnConstant()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Constant field"));
    SetHelpTopic(&dialog, QStringLiteral("htm/xml2csv.htm"));
    auto* form = new QFormLayout(&dialog);
    auto* name = new QLineEdit(&dialog);
    auto* value = new QLineEdit(&dialog);
    form->addRow(QStringLiteral("Field name:"), name);
    form->addRow(QStringLiteral("Field value:"), value);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("ADD"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    // The small dialog closes only when the constant was added. On a short entry or a duplicate
    // name it stays open for correction.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (AddConstant(name->text(), value->text()))
            dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}

void CsvDialog::OnCommand(int id)
{
    // The selection is read before any command changes the list.
    std::vector<int> rows = SelectedRows();
    switch (id) {
    case 600:
        OnConstant();
        return;
    case 601:
        if (rows.size() == 1) {
            m_fields.Duplicate(rows[0]);
            Refill();
            SelectRows({rows[0]});
        }
        return;
    case 602:
        if (!rows.empty()) {
            m_fields.Delete(rows);
            Refill();
            SelectRows({});
        }
        return;
    case 603:
    case 604:
        // The selection follows the moved field only when Move returns true. Moving row 2 down
        // selects row 3; moving it up selects row 1.
        if (rows.size() == 1 && m_fields.Move(rows[0], id == 604)) {
            Refill();
            SelectRows({rows[0] + (id == 604 ? 1 : -1)});
        }
        return;
    default:
        return;
    }
}

void CsvDialog::ChooseFile(QLineEdit* edit, const QString& title)
{
    // The overwrite question is left to Start, which asks once for both files just before
    // converting.
    const QString chosen = QFileDialog::getSaveFileName(this, title, edit->text(), QString(), nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

bool CsvDialog::Show(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo)
{
    // When m_ask is set it replaces the message box entirely, with the same arguments and result.
    if (m_ask)
        return m_ask(icon, caption, text, yesNo);
    QMessageBox box(icon, caption, text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
    // True unless No was pressed, so an Ok-only box always returns true.
    return box.exec() != QMessageBox::No;
}

QStringList CsvDialog::Arguments() const
{
    CsvRunOptions run;
    run.xmlPath = m_xmlPath;
    run.csvPath = m_csvFile->text();
    run.fieldPath = m_fieldFile->text();
    // The separator without its leading blanks.
    QString trimmed = m_separator->text().left(9);
    while (trimmed.startsWith(QLatin1Char(' ')))
        trimmed.remove(0, 1);
    if (!trimmed.isEmpty())
        run.separator = trimmed;
    run.quote = m_quote->isChecked();
    // With no row chosen, an empty replacement is passed instead of the combo's text.
    run.quoteReplacement = m_quoteReplacement->currentIndex() >= 0 ? m_quoteReplacement->currentText() : QString();
    run.codePage = m_codePage->currentText();
    run.maxRows = m_maxRows->text();
    run.keepLineBreaks = m_keepLineBreaks->isChecked();
    return ConverterArguments(run, m_options);
}

void CsvDialog::Start()
{
    // Only one conversion runs at a time, and both file names are required.
    if (m_process)
        return;
    const QString fieldPath = m_fieldFile->text();
    const QString csvPath = m_csvFile->text();
    if (fieldPath.isEmpty() || csvPath.isEmpty())
        return;
    QString existing;
    // Collects every file that already exists, one per line, so a single question covers both.
    for (const QString& path : {fieldPath, csvPath}) {
        if (QFileInfo::exists(path))
            existing += path + QStringLiteral("\r\n");
    }
    if (!existing.isEmpty() &&
        !Show(QMessageBox::Critical, QStringLiteral("File(s) exist"), existing + QStringLiteral("Overwrite existing files?"),
              true))
        return;
    // The field file is written before the converter starts. If the write fails, the system error
    // is shown and no process is started.
    const IoResult written = WriteFileAtomically(fieldPath.toStdString(), m_fields.FieldFileBytes());
    if (!written.Ok()) {
        ShowSystemError(m_router, u"XML2CSV::startProcess", fieldPath.toStdU16String(), written.error);
        return;
    }
    // m_converter, when set, takes the place of the xml2csv program next to this one.
    const QString program = m_converter.isEmpty() ? SiblingProgram(QStringLiteral("xml2csv")) : m_converter;
    const QStringList args = Arguments();
    m_lastError.clear();
    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(args);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // A crash is passed on as exit code -1, which Finished treats as a failure.
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        Finished(true, status == QProcess::NormalExit ? code : -1);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failure to start is handled here; other process errors end in the finished
        // signal.
        if (error == QProcess::FailedToStart)
            Finished(false, -1);
    });
    m_start->setEnabled(false);
    m_busy->show();
    m_busyText->setText(QStringLiteral("Converting..."));
    m_process->start();
}

void CsvDialog::Finished(bool started, int exitCode)
{
    // m_process is cleared first, so a second call for the same run returns at once. deleteLater
    // keeps the process readable until this function ends.
    QProcess* process = m_process;
    if (!process)
        return;
    m_process = nullptr;
    process->deleteLater();
    m_start->setEnabled(true);
    m_busy->hide();
    m_busyText->clear();
    if (!started) {
        // The message names the whole command line, with the errno code for "no such file".
        const QString command = (QStringList{process->program()} + process->arguments()).join(QLatin1Char(' '));
        m_lastError = QStringLiteral("cannot start ") + process->program();
        ShowSystemError(m_router, u"XML2CSV::runXML2CSV", command.toStdU16String(), ENOENT);
        emit conversionFinished(false);
        return;
    }
    // The second converter argument is used as the CSV path in the success message and when
    // opening the file.
    const QString csvPath = process->arguments().value(1);
    if (exitCode != 0) {
        // The converter's trimmed error output becomes the message. When that output is empty, the
        // exit status is used instead.
        m_lastError = QString::fromUtf8(process->readAllStandardError()).trimmed();
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("The converter ended with status %1.").arg(exitCode);
        Show(QMessageBox::Critical, QStringLiteral("XML to CSV"),
             QStringLiteral("The CSV file was not written:\n\n") + m_lastError, false);
        emit conversionFinished(false);
        return;
    }
    // The signal goes out before the question, so listeners learn of success whether or not the
    // file is opened.
    emit conversionFinished(true);
    if (Show(QMessageBox::Question, QStringLiteral("Success"),
             QStringLiteral("File '") + csvPath + QStringLiteral("' created.\nOpen it with associated application?"), true))
        Launch().openUrl(QUrl::fromLocalFile(csvPath));
}

void CsvDialog::reject()
{
    // While a conversion runs, No keeps the dialog open. Yes closes it; it is the destructor that
    // stops a running process.
    if (m_process && !Show(QMessageBox::Question, QStringLiteral("Convert XML to CSV"),
                           QStringLiteral("The conversion is still running.\nStop it and close?"), true))
        return;
    QDialog::reject();
}

}  // namespace velmark
