/*
 * Builds and runs the seven-page Options dialog. Build creates every page in the order of the page
 * list, names each control by its number through Numbered, and wires the list, the buttons and F1;
 * later code reaches controls only through Control<T> by those numbers. A round trip runs
 * ReadOptionControls, then SetControls, then the user's edits, then Values, then
 * ApplyOptionControls. The colours are edited apart from the options, in the working copy
 * m_colors. OK, Save, Load and Default write into the shared ShellSession at once, while Cancel
 * only closes the dialog.
 */
#include "visual/dialogs/OptionsDialog.h"

#include "platform/SystemError.h"
#include "platform/Utf.h"
#include "settings/Settings.h"
#include "settings/store/StoreSettings.h"
#include "visual/dialogs/ColorExample.h"
#include "visual/dialogs/ControlIds.h"
#include "visual/dialogs/DialogSupport.h"
#include "visual/help/Help.h"
#include "visual/shell/ShellSession.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velmark {
namespace {

// Index of "Colors" in kPageNames and of BuildColorsPage in the stack that Build fills; Default
// uses it to tell the colour page from the others.
constexpr int kColorsPage = 5;

// Row texts of the page list. Their order must match the stack order and kOptionsPageTopics,
// because a row number is used directly as the stack index and as the help topic index. The list
// width is measured from these texts, leading spaces included.
const char* const kPageNames[OptionsDialog::kPages] = {"   Validation", "   Comparison", "   Normalization",
                                                       "   Output file", "   View",        "   Colors",
                                                       "   Advanced"};

// Copies the view into a std::u16string first, because QString::fromStdU16String takes a string
// and not a view.
QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

// The box is named by its number, so that SetControls, Values and UpdateEnabling can find it later
// through Control.
QCheckBox* Check(QWidget* parent, int id, const char* text)
{
    return Numbered(new QCheckBox(QString::fromLatin1(text), parent), id);
}

// A check box of a page: its number and its text.
struct CheckRow {
    int id;
    const char* text;
};

// Check boxes one under another.
void AddChecks(QWidget* parent, QBoxLayout* layout, std::initializer_list<CheckRow> rows)
{
    for (const CheckRow& row : rows)
        layout->addWidget(Check(parent, row.id, row.text));
}

// Check boxes in the rows of a grid from `firstRow` on, each across `columns` columns.
void AddChecks(QWidget* parent, QGridLayout* grid, int firstRow, int columns, std::initializer_list<CheckRow> rows)
{
    // Each box takes the next grid row. With firstRow 0 and six rows the boxes fill rows 0 to 5,
    // which is why the validation page puts the schema path on row 6.
    int at = firstRow;
    for (const CheckRow& row : rows)
        grid->addWidget(Check(parent, row.id, row.text), at++, 0, 1, columns);
}

QGroupBox* Group(QWidget* parent, int id, const char* text)
{
    return Numbered(new QGroupBox(QString::fromLatin1(text), parent), id);
}

// A row of radio buttons numbered from `first`, in an exclusive group.
void Radios(QWidget* parent, QBoxLayout* layout, int first, std::initializer_list<const char*> texts)
{
    // The group makes only the radios of one call exclusive of each other. The numbers run on from
    // first, so four texts with first 10 give the numbers 10, 11, 12 and 13.
    auto* group = new QButtonGroup(parent);
    int id = first;
    for (const char* text : texts) {
        auto* radio = Numbered(new QRadioButton(QString::fromLatin1(text), parent), id++);
        group->addButton(radio);
        layout->addWidget(radio);
    }
}

// An up-down with its digits-only edit named `edit`.
QSpinBox* UpDown(QWidget* parent, int id, int edit, int low, int high)
{
    auto* spin = Numbered(new QSpinBox(parent), id);
    spin->setRange(low, high);
    // The spin box's inner line edit gets the number `edit`, so Control<QLineEdit> with that
    // number reaches the spin box's text. Values reads the decimal places and significant figures
    // this way.
    spin->findChild<QLineEdit*>()->setObjectName(QString::number(edit));
    return spin;
}

}  // namespace

OptionsDialog::OptionsDialog(ShellSession& session, const OptionsDialogSetup& setup, QWidget* parent)
    : QDialog(parent), m_session(session), m_setup(setup), m_colors(CopyColors(session.colors))
{
    setObjectName(QString::number(ctl::kOptionsDialog));
    setWindowTitle(QStringLiteral("XML Options"));
    // Build must run first, because SetControls looks the controls up by number and ShowPage needs
    // the list and the stack.
    Build();
    SetControls(ReadOptionControls(m_session.options, m_session.visual));
    ShowPage(0);
    CenterOverParent(this);
}

void OptionsDialog::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* pages = Numbered(new QListWidget(this), ctl::kPageList);
    for (const char* name : kPageNames)
        pages->addItem(QString::fromLatin1(name));
    // The width is fixed at the widest row plus a 24-pixel margin, so the page list does not widen
    // with the dialog.
    pages->setFixedWidth(pages->sizeHintForColumn(0) + 24);
    auto* stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("pages"));
    // The order here must match kPageNames, kColorsPage and kOptionsPageTopics, since ShowPage
    // uses the list row as the stack index.
    for (QWidget* page : {BuildValidationPage(), BuildComparisonPage(), BuildNormalizationPage(), BuildOutputPage(),
                          BuildViewPage(), BuildColorsPage(), BuildAdvancedPage()})
        stack->addWidget(page);
    body->addWidget(pages);
    body->addWidget(stack, 1);
    top->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* text, int id) {
        auto* b = Numbered(new QPushButton(QString::fromLatin1(text), this), id);
        // Only OK is made default and auto-default, so Enter in the dialog presses OK.
        b->setAutoDefault(id == ctl::kOk);
        b->setDefault(id == ctl::kOk);
        buttons->addWidget(b);
        return b;
    };
    auto* load = button("Load", ctl::kLoadOptions);
    auto* save = button("Save", ctl::kSaveOptions);
    buttons->addStretch();
    auto* ok = button("OK", ctl::kOk);
    auto* cancel = button("Cancel", ctl::kCancel);
    auto* reset = button("Default", ctl::kDefaultOptions);
    auto* help = button("Help", ctl::kHelp);
    top->addLayout(buttons);

    connect(pages, &QListWidget::currentRowChanged, this, &OptionsDialog::ShowPage);
    connect(load, &QPushButton::clicked, this, &OptionsDialog::LoadFile);
    connect(save, &QPushButton::clicked, this, &OptionsDialog::SaveFile);
    connect(ok, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(reset, &QPushButton::clicked, this, &OptionsDialog::Default);
    // The topic follows m_page, which is the page shown when Help or F1 is pressed.
    const auto showHelp = [this] { ShowHelpTopic(QString::fromLatin1(kOptionsPageTopics[m_page]), this); };
    connect(help, &QPushButton::clicked, this, showHelp);
    // F1 opens the same topic as the Help button.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, showHelp);
}

QWidget* OptionsDialog::BuildValidationPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* schema = Group(page, ctl::kSchemaGroup, "XML Schema Validation");
    auto* grid = new QGridLayout(schema);
    AddChecks(schema, grid, 0, 3,
              {{ctl::kDoSchema, "Schema checking"},
               {ctl::kSchemaFullChecking, "Full schema checking"},
               {ctl::kDoNamespaces, "Name spaces"},
               {ctl::kValidationErrorAsFatal, "Validation error as fatal"},
               {ctl::kContinueAfterFatalError, "Continue after fatal error"},
               {ctl::kUseExternalSchema, "Use external Schema location"}});
    // The path spans two of the three columns, and its browse button takes the third.
    grid->addWidget(Numbered(new QLineEdit(schema), ctl::kSchemaPath), 6, 0, 1, 2);
    auto* browse = Numbered(new QPushButton(QStringLiteral(">>"), schema), ctl::kSchemaBrowse);
    // The button is not auto-default, so Enter still goes to OK while this button has focus.
    browse->setAutoDefault(false);
    browse->setFixedWidth(40);
    grid->addWidget(browse, 6, 2);
    auto* validationLabel = new QLabel(QStringLiteral("Schema validation:"), schema);
    grid->addWidget(Numbered(validationLabel, ctl::kSchemaValidationLabel), 7, 0);
    auto* validation = Numbered(new QComboBox(schema), ctl::kSchemaValidation);
    // The item index is the stored SchemaValidation value: 0 Auto, 1 Never, 2 Always.
    // ApplyOptionControls clamps it to 0..2.
    validation->addItems({QStringLiteral("Auto"), QStringLiteral("Never"), QStringLiteral("Always")});
    grid->addWidget(validation, 7, 1);
    AddChecks(schema, grid, 8, 3,
              {{ctl::kOfflineMode, "Offline: nothing from the network (DTDs and schemas from XML catalogs only)"}});
    grid->setColumnStretch(1, 1);
    layout->addWidget(schema);
    auto* messages = Group(page, ctl::kMessagesGroup, "Error messages");
    auto* messagesLayout = new QVBoxLayout(messages);
    AddChecks(messages, messagesLayout,
              {{ctl::kLogErrorMessages, "Write messages to log file"}, {ctl::kShowErrorMessages, "Display messages"}});
    layout->addWidget(messages);
    layout->addStretch();
    // Toggling the external-schema box greys or frees the path and its browse button.
    connect(Control<QCheckBox>(this, ctl::kUseExternalSchema), &QCheckBox::toggled, this,
            &OptionsDialog::UpdateEnabling);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(ctl::kSchemaPath, BrowseFor::File); });
    return page;
}

QWidget* OptionsDialog::BuildComparisonPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* comparison = Group(page, ctl::kComparisonGroup, "Comparison");
    auto* left = new QVBoxLayout(comparison);
    AddChecks(comparison, left,
              {{ctl::kCaseSensitive, "Case sensitive"},
               {ctl::kUniqueAttributes, "Unique attributes"},
               {ctl::kIgnoreWhiteSpaces, "Ignore white spaces"},
               {ctl::kIgnoreAttributes, "Ignore attributes"},
               {ctl::kIgnoreContent, "Ignore content"},
               {ctl::kIgnoreOrder, "Ignore order of Elements"},
               {ctl::kIgnoreNamespaces, "Ignore Namespaces"}});
    left->addStretch();
    auto* mode = Group(page, ctl::kModeGroup, "Mode");
    auto* right = new QVBoxLayout(mode);
    // Values and ApplyOptionControls read kModeRadios.count buttons from the same first number,
    // and a radio's position becomes CompareLevel, so Strict is 0 and Full is 3.
    Radios(mode, right, kModeRadios.first, {"Strict", "Fast", "Normal", "Full"});
    right->addStretch();
    layout->addWidget(comparison, 1);
    layout->addWidget(mode);
    return page;
}

QWidget* OptionsDialog::BuildNormalizationPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* date = Group(page, ctl::kDateGroup, "Date Normalization");
    auto* dateLayout = new QVBoxLayout(date);
    // The position of the chosen radio is passed to SetNormalizeDate, so None is 0 and Only Time
    // is 3.
    Radios(date, dateLayout, kDateRadios.first, {"None", "Date And Time", "Only Date", "Only Time"});
    layout->addWidget(date);
    auto* number = Group(page, ctl::kNumberGroup, "Number Normalization");
    auto* grid = new QGridLayout(number);
    auto* normalize = Check(number, ctl::kNormalizeNumber, "Normalize");
    grid->addWidget(normalize, 0, 0, 1, 2);
    grid->addWidget(Numbered(new QLabel(QStringLiteral("Decimal places"), number), ctl::kDecimalLabel), 1, 0);
    // The range -1..10 here and the 0..10 range below are the same limits ApplyOptionControls
    // clamps to. The pair -1 and 0 is what the options hold while Normalize is off.
    grid->addWidget(UpDown(number, ctl::kDecimalSpin, ctl::kDecimalPlaces, -1, 10), 1, 1);
    grid->addWidget(Numbered(new QLabel(QStringLiteral("Significant figures"), number), ctl::kFiguresLabel), 2, 0);
    grid->addWidget(UpDown(number, ctl::kFiguresSpin, ctl::kSignificantFigures, 0, 10), 2, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(number);
    layout->addStretch();
    // clicked is emitted only for the user and not for setChecked in SetControls, so loading
    // values never clears the figures. SetControls calls UpdateEnabling itself instead.
    connect(normalize, &QCheckBox::clicked, this, &OptionsDialog::NormalizeClicked);
    return page;
}

QWidget* OptionsDialog::BuildOutputPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* output = Group(page, ctl::kOutputGroup, "Output XML File");
    auto* grid = new QGridLayout(output);
    AddChecks(output, grid, 0, 2,
              {{ctl::kIncludeIgnored, "Include ignored elements in output XML file"},
               {ctl::kPrintDoctype, "Print !DOCTYPE"},
               {ctl::kInsertPI, "Insert Process Instructions"},
               {ctl::kOpenAfterSave, "Open the output XML file with external application"}});
    grid->addWidget(Numbered(new QLineEdit(output), ctl::kApplication), 4, 0);
    auto* browse = Numbered(new QPushButton(QStringLiteral(">>"), output), ctl::kApplicationBrowse);
    browse->setAutoDefault(false);
    browse->setFixedWidth(40);
    grid->addWidget(browse, 4, 1);
    auto* useEncoding = Check(output, ctl::kUseEncoding, "Use specific Encoding");
    grid->addWidget(useEncoding, 5, 0, 1, 2);
    layout->addWidget(output);

    auto* row = new QHBoxLayout;
    auto* encoding = Group(page, ctl::kEncodingGroup, "Encoding");
    auto* encodingLayout = new QVBoxLayout(encoding);
    auto* kinds = Numbered(new QComboBox(encoding), ctl::kEncodingKind);
    // A kind's combo index is the kind number that is passed to EncodingNamesFor and stored by
    // Values.
    for (const char16_t* kind : kEncodingKinds)
        kinds->addItem(QString::fromUtf16(kind));
    auto* names = Numbered(new QComboBox(encoding), ctl::kEncodingName);
    names->setEditable(true);
    names->lineEdit()->setMaxLength(31);
    encodingLayout->addWidget(kinds);
    encodingLayout->addWidget(names);
    row->addWidget(encoding, 1);
    auto* lineEnd = Group(page, ctl::kLineEndGroup, "End Of Line");
    auto* lineEndLayout = new QVBoxLayout(lineEnd);
    // The position of the chosen radio becomes EndOfLine, unless ParseName changes it later in
    // ApplyOptionControls.
    Radios(lineEnd, lineEndLayout, kLineEndRadios.first, {"None", "DOS PC", "UNIX", "Mac"});
    row->addWidget(lineEnd);
    layout->addLayout(row);
    layout->addStretch();
    connect(Control<QCheckBox>(this, ctl::kOpenAfterSave), &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabling);
    connect(useEncoding, &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabling);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(ctl::kApplication, BrowseFor::Application); });
    // activated is emitted only for the user. The name list is refilled for the new kind and its
    // first name is chosen. SetControls fills the list without this signal.
    connect(kinds, &QComboBox::activated, this, [this](int kind) {
        FillEncodingNames(kind);
        Control<QComboBox>(this, ctl::kEncodingName)->setCurrentIndex(0);
    });
    return page;
}

QWidget* OptionsDialog::BuildViewPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    AddChecks(page, layout,
              {{ctl::kLoadSeparate, "Load from separate folders"},
               {ctl::kMultiline, "Display XML Element in Multiline mode"},
               {ctl::kHandleNewLine, "Handle New line characters (CR/LF)"},
               {ctl::kHighlightChars, "Highlight characters in differences"},
               {ctl::kExpandDifferences, "Expand differences"}});
    // The paths to the differences opened only for documents small enough to show them quickly.
    auto* expandRow = new QHBoxLayout;
    // Toggling this box greys or frees the limit spin box and its label.
    auto* expandAfter = Check(page, ctl::kExpandAfterCompare, "Expand differences after comparing, up to");
    connect(expandAfter, &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabling);
    expandRow->addWidget(expandAfter);
    // The range 0 to 99999999 matches kMaxExpandLimit in OptionsForm.
    auto* limit = UpDown(page, ctl::kExpandLimitSpin, ctl::kExpandLimit, 0, 99999999);
    // With separators shown, the edit text can read like 1,000, so Values stores value() and not
    // this text.
    limit->setGroupSeparatorShown(true);
    expandRow->addWidget(limit);
    expandRow->addWidget(Numbered(new QLabel(QStringLiteral("elements"), page), ctl::kExpandLimitLabel));
    expandRow->addStretch();
    layout->addLayout(expandRow);
    AddChecks(page, layout,
              {{ctl::kAutoScroll, "Auto scrolling Tree Views"},
               {ctl::kAdjustView, "Adjust width and height of Element"},
               {ctl::kResultView, "Display Result Dialog"}});
    auto* ignoring = Group(page, ctl::kIgnoringGroup, "Ignoring Elements");
    auto* ignoringLayout = new QVBoxLayout(ignoring);
    AddChecks(ignoring, ignoringLayout,
              {{ctl::kIgnoreByFullName, "Ignore Elements by Full Name"},
               {ctl::kDisplayConfirmation, "Display Confirmation"}});
    layout->addWidget(ignoring);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::BuildColorsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* list = Numbered(new QComboBox(page), ctl::kColorList);
    for (const char* name : kColorNames)
        list->addItem(QString::fromLatin1(name));
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addWidget(Numbered(new QLabel(QStringLiteral("Example:"), page), ctl::kExampleLabel));
    // m_swatch and m_example are set here, before the ShowColor call at the end of this method
    // uses them.
    m_swatch = Numbered(new ColorSwatch(page), ctl::kColorSwatch);
    row->addWidget(m_swatch, 1);
    auto* change = Numbered(new QPushButton(QStringLiteral("Change"), page), ctl::kChangeColor);
    change->setAutoDefault(false);
    row->addWidget(change);
    layout->addLayout(row);
    // The example is drawn with the tree fonts and the item height from the setup.
    m_example = new ColorExample(m_setup.nameFont, m_setup.textFont, m_setup.itemHeight, page);
    Numbered(m_example, ctl::kColorExample);
    layout->addWidget(m_example, 1);
    // The combo index indexes m_colors directly, so kColorNames must list the colours in the order
    // of that copy.
    connect(list, &QComboBox::currentIndexChanged, this, &OptionsDialog::ShowColor);
    connect(change, &QPushButton::clicked, this, &OptionsDialog::ChangeColor);
    // Shows the first colour at once. m_colors was already filled in the constructor's initializer
    // before Build ran.
    ShowColor();
    return page;
}

QWidget* OptionsDialog::BuildAdvancedPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* advanced = Group(page, ctl::kAdvancedGroup, "Advanced");
    auto* inner = new QVBoxLayout(advanced);
    AddChecks(advanced, inner,
              {{ctl::kElementCaseSensitive, "XML Element Case sensitive"},
               {ctl::kAttributeCaseSensitive, "XML Attribute Case sensitive"},
               {ctl::kAllowNonPrintable, "Allow Non-Printable characters"},
               {ctl::kLoadIgnoredAtStartUp, "Load Ignored Elements at StartUp"}});
    layout->addWidget(advanced);
    layout->addStretch();
    return page;
}

void OptionsDialog::ShowPage(int page)
{
    // Rows outside 0..kPages-1 are ignored, such as the -1 that the list reports when it has no
    // current row.
    if (page < 0 || page >= kPages)
        return;
    m_page = page;
    findChild<QStackedWidget*>(QStringLiteral("pages"))->setCurrentIndex(page);
    auto* list = Control<QListWidget>(this, ctl::kPageList);
    // The row is set only when it differs, because setting it emits currentRowChanged, which calls
    // ShowPage again.
    if (list->currentRow() != page)
        list->setCurrentRow(page);
}

void OptionsDialog::FillEncodingNames(int kind)
{
    auto* names = Control<QComboBox>(this, ctl::kEncodingName);
    names->clear();
    for (const std::u16string& name : EncodingNamesFor(kind))
        names->addItem(Q(name));
}

void OptionsDialog::SetControls(const OptionsValues& values)
{
    // Each number goes to the control with that id. Buttons, both check boxes and radios, are
    // checked when the number is nonzero, and combos take it as their index. Text-only ids have no
    // entry here.
    for (const auto& [id, number] : values.numbers) {
        QWidget* w = Control<QWidget>(this, id);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setChecked(number != 0);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(number);
    }
    // The name list must be filled for the kind before the name text is set, because filling
    // clears the combo.
    FillEncodingNames(values.Number(ctl::kEncodingKind));
    Control<QComboBox>(this, ctl::kEncodingName)->setEditText(Q(values.Text(ctl::kEncodingName)));
    Control<QLineEdit>(this, ctl::kSchemaPath)->setText(Q(values.Text(ctl::kSchemaPath)));
    Control<QLineEdit>(this, ctl::kApplication)->setText(Q(values.Text(ctl::kApplication)));
    // Reads a text entry as an integer. QString::toInt gives 0 for text that is not a number, such
    // as an empty entry.
    const auto number = [&values](int edit) { return QString::fromStdU16String(values.Text(edit)).toInt(); };
    Control<QSpinBox>(this, ctl::kDecimalSpin)->setValue(number(ctl::kDecimalPlaces));
    Control<QSpinBox>(this, ctl::kFiguresSpin)->setValue(number(ctl::kSignificantFigures));
    Control<QSpinBox>(this, ctl::kExpandLimitSpin)->setValue(number(ctl::kExpandLimit));
    // This call is needed because the Normalize dependents and the case-sensitivity boxes are
    // updated by no toggled signal.
    UpdateEnabling();
}

OptionsValues OptionsDialog::Values() const
{
    OptionsValues v;
    // Reads every box bound in OptionsForm's table, in table order, and stores each as 1 or 0.
    for (int id : OptionCheckBoxes())
        v.numbers[id] = Control<QCheckBox>(this, id)->isChecked() ? 1 : 0;
    // Each radio of the three rows is stored as 1 or 0, so ApplyOptionControls can find the chosen
    // one with FirstRadio.
    for (RadioRow row : {kModeRadios, kDateRadios, kLineEndRadios})
        for (int i = 0; i < row.count; ++i)
            v.numbers[row.first + i] = Control<QRadioButton>(this, row.first + i)->isChecked() ? 1 : 0;
    v.numbers[ctl::kSchemaValidation] = Control<QComboBox>(this, ctl::kSchemaValidation)->currentIndex();
    v.numbers[ctl::kEncodingKind] = Control<QComboBox>(this, ctl::kEncodingKind)->currentIndex();
    v.texts[ctl::kEncodingName] = Control<QComboBox>(this, ctl::kEncodingName)->currentText().toStdU16String();
    v.texts[ctl::kSchemaPath] = Control<QLineEdit>(this, ctl::kSchemaPath)->text().toStdU16String();
    v.texts[ctl::kApplication] = Control<QLineEdit>(this, ctl::kApplication)->text().toStdU16String();
    // Reads the spin boxes' own edits by the numbers UpDown gave them.
    v.texts[ctl::kDecimalPlaces] = Control<QLineEdit>(this, ctl::kDecimalPlaces)->text().toStdU16String();
    v.texts[ctl::kSignificantFigures] = Control<QLineEdit>(this, ctl::kSignificantFigures)->text().toStdU16String();
    // The expand limit is stored from value(), so group separators shown in the edit never reach
    // the text. A limit shown as 1,000 is stored as 1000.
    v.texts[ctl::kExpandLimit] = QString::number(Control<QSpinBox>(this, ctl::kExpandLimitSpin)->value()).toStdU16String();
    return v;
}

void OptionsDialog::UpdateEnabling()
{
    // Enables each listed control exactly when the master check box is checked.
    const auto follow = [this](int master, std::initializer_list<int> ids) {
        const bool on = Control<QCheckBox>(this, master)->isChecked();
        for (int id : ids)
            Control<QWidget>(this, id)->setEnabled(on);
    };
    follow(ctl::kUseExternalSchema, {ctl::kSchemaPath, ctl::kSchemaBrowse});
    follow(ctl::kOpenAfterSave, {ctl::kApplication, ctl::kApplicationBrowse});
    follow(ctl::kExpandAfterCompare, {ctl::kExpandLimitSpin, ctl::kExpandLimitLabel});
    follow(ctl::kNormalizeNumber, {ctl::kDecimalSpin, ctl::kFiguresSpin, ctl::kDecimalLabel, ctl::kFiguresLabel});
    // When Use specific Encoding is off, the line-end radios and both encoding combos are greyed
    // as well.
    follow(ctl::kUseEncoding, {ctl::kLineEndNone, ctl::kLineEndDos, ctl::kLineEndUnix, ctl::kLineEndMac,
                               ctl::kEncodingKind, ctl::kEncodingName});
    // The element and attribute case-sensitivity boxes stay greyed while a document is loaded,
    // whatever their state.
    for (int id : {ctl::kElementCaseSensitive, ctl::kAttributeCaseSensitive})
        Control<QWidget>(this, id)->setEnabled(!m_setup.documentLoaded);
}

void OptionsDialog::NormalizeClicked(bool on)
{
    // Clearing Normalize writes -1 decimal places and 0 significant figures into the session's
    // options at once, before OK, and sets the spin boxes to match. These are the same values
    // ApplyOptionControls writes while Normalize is off.
    if (!on) {
        m_session.options.DecimalPlaces = -1;
        m_session.options.SignificantFigures = 0;
        Control<QSpinBox>(this, ctl::kDecimalSpin)->setValue(-1);
        Control<QSpinBox>(this, ctl::kFiguresSpin)->setValue(0);
    }
    UpdateEnabling();
}

void OptionsDialog::Browse(int edit, BrowseFor what)
{
    const QString title = QStringLiteral("Browse");
    // An application is picked with the application chooser. A file is picked with the open
    // dialog, given no start folder and no filter.
    const QString path = what == BrowseFor::Application ? Hooks().openApplication(this, title) : Hooks().openFile(this, title, QString(), QString());
    // An empty path means the chooser was cancelled, and the edit keeps its text.
    if (!path.isEmpty())
        Control<QLineEdit>(this, edit)->setText(path);
}

void OptionsDialog::ShowColor()
{
    // currentIndex is -1 when nothing is selected. It is raised to 0 so that m_colors is never
    // indexed by -1.
    const int index = std::max(0, Control<QComboBox>(this, ctl::kColorList)->currentIndex());
    m_swatch->SetColor(ColorOf(m_colors[static_cast<size_t>(index)]));
    // The example gets the whole working copy, so it shows every colour as edited so far.
    m_example->SetColors(m_colors);
}

void OptionsDialog::ChangeColor()
{
    const int index = std::max(0, Control<QComboBox>(this, ctl::kColorList)->currentIndex());
    const QColor chosen = Hooks().chooseColor(this, ColorOf(m_colors[static_cast<size_t>(index)]));
    // An invalid colour means the chooser was cancelled, and the working copy stays as it was.
    if (!chosen.isValid())
        return;
    // Only the working copy changes here; the session's colours are left as they are.
    m_colors[static_cast<size_t>(index)] = ColorRefOf(chosen);
    ShowColor();
}

void OptionsDialog::Default()
{
    // On the colour page Default resets only the colours; on any other page it resets only the
    // options.
    if (m_page == kColorsPage) {
        // Resets the session's colours at once to a default-constructed PaneColors. The panes then
        // take them through schemeReset when one was given. Cancel does not undo this.
        m_session.colors = PaneColors();
        if (m_setup.schemeReset)
            m_setup.schemeReset(m_session.colors);
        // The working copy is read again, so the swatch and the example show the defaults.
        m_colors = CopyColors(m_session.colors);
        ShowColor();
        return;
    }
    // The options are reset in the session at once, and the controls are read again from them.
    ResetVisualProgram(m_session.options, m_session.visual, m_setup.documentLoaded);
    SetControls(ReadOptionControls(m_session.options, m_session.visual));
}

void OptionsDialog::LoadFile()
{
    const QString path = Hooks().openFile(this, QStringLiteral("Load Options"),
                                          Q(m_session.visual.OptionsDir), QStringLiteral("All files (*)"));
    if (path.isEmpty())
        return;
    // The folder is kept with a trailing slash as the start folder of the next Load or Save;
    // /data/opts.xml leaves /data/.
    m_session.visual.OptionsDir = QFileInfo(path).absolutePath().toStdU16String() + u"/";
    SettingsTarget target{m_session.options, m_session.router, &m_session.rules};
    // The controls are refreshed only when LoadOptions reports success; otherwise they keep their
    // values.
    if (LoadOptions(path.toStdString(), 1, target))
        SetControls(ReadOptionControls(m_session.options, m_session.visual));
}

void OptionsDialog::SaveFile()
{
    // The controls are applied first, so the file holds what the dialog shows. This happens even
    // when the save chooser is then cancelled.
    Apply();
    const QString path = Hooks().saveFile(this, QStringLiteral("Save Options to file"), Q(m_session.visual.OptionsDir));
    if (path.isEmpty())
        return;
    m_session.visual.OptionsDir = QFileInfo(path).absolutePath().toStdU16String() + u"/";
    WriteOptionsToFile(path.toStdString(), m_session.options, m_session.router);
}

// Moves the control values into the session's options and visual settings. The colours stay in the
// working copy.
void OptionsDialog::Apply() { ApplyOptionControls(Values(), m_session.options, m_session.visual); }

void OptionsDialog::accept()
{
    Apply();
    // Writes to the store with the Comparison scope. A failed write is shown with its path and
    // error, and the dialog still closes.
    const IoResult written = WriteSettings(m_session.store, m_session.options, m_session.visual, WriteScope::Comparison);
    if (!written.Ok())
        ShowSystemError(m_session.router, u"WriteSettings", FromUtf8(written.path), written.error);
    QDialog::accept();
}

}  // namespace velmark
