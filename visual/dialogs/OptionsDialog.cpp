#include "visual/dialogs/OptionsDialog.h"

#include "platform/SystemError.h"
#include "platform/Utf.h"
#include "settings/Settings.h"
#include "settings/store/StoreSettings.h"
#include "visual/dialogs/ColorExample.h"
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

constexpr int kPageList = 1082;
constexpr int kColorList = 1701;
constexpr int kNormalize = 1052;
constexpr int kDecimalSpin = 1104;
constexpr int kFiguresSpin = 1106;
constexpr int kExpandLimitSpin = 1631;
constexpr int kEncodingKind = 1063;
constexpr int kEncodingName = 1064;
constexpr int kSchemaValidation = 1006;
constexpr int kUseEncoding = 1622;
constexpr int kColorsPage = 5;

const char* const kPageNames[OptionsDialog::kPages] = {"   Validation", "   Comparison", "   Normalization",
                                                       "   Output file", "   View",        "   Colors",
                                                       "   Advanced"};

QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

QCheckBox* Check(QWidget* parent, int id, const char* text)
{
    return Numbered(new QCheckBox(QString::fromLatin1(text), parent), id);
}

QGroupBox* Group(QWidget* parent, int id, const char* text)
{
    return Numbered(new QGroupBox(QString::fromLatin1(text), parent), id);
}

// A row of radio buttons numbered from `first`, in an exclusive group.
void Radios(QWidget* parent, QBoxLayout* layout, int first, std::initializer_list<const char*> texts)
{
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
    spin->findChild<QLineEdit*>()->setObjectName(QString::number(edit));
    return spin;
}

}  // namespace

OptionsDialog::OptionsDialog(ShellSession& session, const OptionsDialogSetup& setup, QWidget* parent)
    : QDialog(parent), m_session(session), m_setup(setup), m_colors(CopyColors(session.colors))
{
    setObjectName(QStringLiteral("1002"));
    setWindowTitle(QStringLiteral("XML Options"));
    Build();
    SetControls(ReadOptionControls(m_session.options, m_session.visual));
    ShowPage(0);
    CenterOverParent(this);
}

void OptionsDialog::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* pages = Numbered(new QListWidget(this), kPageList);
    for (const char* name : kPageNames)
        pages->addItem(QString::fromLatin1(name));
    pages->setFixedWidth(pages->sizeHintForColumn(0) + 24);
    auto* stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("pages"));
    for (QWidget* page : {BuildValidationPage(), BuildComparisonPage(), BuildNormalizationPage(), BuildOutputPage(),
                          BuildViewPage(), BuildColorsPage(), BuildAdvancedPage()})
        stack->addWidget(page);
    body->addWidget(pages);
    body->addWidget(stack, 1);
    top->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* text, int id) {
        auto* b = Numbered(new QPushButton(QString::fromLatin1(text), this), id);
        b->setAutoDefault(id == 1);
        b->setDefault(id == 1);
        buttons->addWidget(b);
        return b;
    };
    auto* load = button("Load", 1623);
    auto* save = button("Save", 1617);
    buttons->addStretch();
    auto* ok = button("OK", 1);
    auto* cancel = button("Cancel", 2);
    auto* reset = button("Default", 1050);
    auto* help = button("Help", 1017);
    top->addLayout(buttons);

    connect(pages, &QListWidget::currentRowChanged, this, &OptionsDialog::ShowPage);
    connect(load, &QPushButton::clicked, this, &OptionsDialog::LoadFile);
    connect(save, &QPushButton::clicked, this, &OptionsDialog::SaveFile);
    connect(ok, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(reset, &QPushButton::clicked, this, &OptionsDialog::Default);
    const auto showHelp = [this] { ShowHelpTopic(QString::fromLatin1(kOptionsPageTopics[m_page]), this); };
    connect(help, &QPushButton::clicked, this, showHelp);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, showHelp);
}

QWidget* OptionsDialog::BuildValidationPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* schema = Group(page, 1013, "XML Schema Validation");
    auto* grid = new QGridLayout(schema);
    grid->addWidget(Check(schema, 1003, "Schema checking"), 0, 0, 1, 3);
    grid->addWidget(Check(schema, 1004, "Full schema checking"), 1, 0, 1, 3);
    grid->addWidget(Check(schema, 1028, "Name spaces"), 2, 0, 1, 3);
    grid->addWidget(Check(schema, 1027, "Validation error as fatal"), 3, 0, 1, 3);
    grid->addWidget(Check(schema, 1005, "Continue after fatal error"), 4, 0, 1, 3);
    auto* external = Check(schema, 990, "Use external Schema location");
    grid->addWidget(external, 5, 0, 1, 3);
    grid->addWidget(Numbered(new QLineEdit(schema), 991), 6, 0, 1, 2);
    auto* browse = Numbered(new QPushButton(QStringLiteral(">>"), schema), 992);
    browse->setAutoDefault(false);
    browse->setFixedWidth(40);
    grid->addWidget(browse, 6, 2);
    grid->addWidget(Numbered(new QLabel(QStringLiteral("Schema validation:"), schema), 583), 7, 0);
    auto* validation = Numbered(new QComboBox(schema), kSchemaValidation);
    validation->addItems({QStringLiteral("Auto"), QStringLiteral("Never"), QStringLiteral("Always")});
    grid->addWidget(validation, 7, 1);
    grid->addWidget(Check(schema, 1095, "Offline: nothing from the network (DTDs and schemas from XML catalogs only)"),
                    8, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(schema);
    auto* messages = Group(page, 1015, "Error messages");
    auto* messagesLayout = new QVBoxLayout(messages);
    messagesLayout->addWidget(Check(messages, 1030, "Write messages to log file"));
    messagesLayout->addWidget(Check(messages, 1029, "Display messages"));
    layout->addWidget(messages);
    layout->addStretch();
    connect(external, &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabling);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(991, false); });
    return page;
}

QWidget* OptionsDialog::BuildComparisonPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* comparison = Group(page, 585, "Comparison");
    auto* left = new QVBoxLayout(comparison);
    left->addWidget(Check(comparison, 1012, "Case sensitive"));
    left->addWidget(Check(comparison, 1059, "Unique attributes"));
    left->addWidget(Check(comparison, 1011, "Ignore white spaces"));
    left->addWidget(Check(comparison, 1037, "Ignore attributes"));
    left->addWidget(Check(comparison, 1036, "Ignore content"));
    left->addWidget(Check(comparison, 1066, "Ignore order of Elements"));
    left->addWidget(Check(comparison, 1089, "Ignore Namespaces"));
    left->addStretch();
    auto* mode = Group(page, 584, "Mode");
    auto* right = new QVBoxLayout(mode);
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
    auto* date = Group(page, 576, "Date Normalization");
    auto* dateLayout = new QVBoxLayout(date);
    Radios(date, dateLayout, kDateRadios.first, {"None", "Date And Time", "Only Date", "Only Time"});
    layout->addWidget(date);
    auto* number = Group(page, 1016, "Number Normalization");
    auto* grid = new QGridLayout(number);
    auto* normalize = Check(number, kNormalize, "Normalize");
    grid->addWidget(normalize, 0, 0, 1, 2);
    grid->addWidget(Numbered(new QLabel(QStringLiteral("Decimal places"), number), 587), 1, 0);
    grid->addWidget(UpDown(number, kDecimalSpin, 1051, -1, 10), 1, 1);
    grid->addWidget(Numbered(new QLabel(QStringLiteral("Significant figures"), number), 588), 2, 0);
    grid->addWidget(UpDown(number, kFiguresSpin, 1105, 0, 10), 2, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(number);
    layout->addStretch();
    connect(normalize, &QCheckBox::clicked, this, &OptionsDialog::NormalizeClicked);
    return page;
}

QWidget* OptionsDialog::BuildOutputPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* output = Group(page, 577, "Output XML File");
    auto* grid = new QGridLayout(output);
    grid->addWidget(Check(output, 1067, "Include ignored elements in output XML file"), 0, 0, 1, 2);
    grid->addWidget(Check(output, 1570, "Print !DOCTYPE"), 1, 0, 1, 2);
    grid->addWidget(Check(output, 1616, "Insert Process Instructions"), 2, 0, 1, 2);
    auto* open = Check(output, 1060, "Open the output XML file with external application");
    grid->addWidget(open, 3, 0, 1, 2);
    grid->addWidget(Numbered(new QLineEdit(output), 1061), 4, 0);
    auto* browse = Numbered(new QPushButton(QStringLiteral(">>"), output), 1062);
    browse->setAutoDefault(false);
    browse->setFixedWidth(40);
    grid->addWidget(browse, 4, 1);
    auto* useEncoding = Check(output, kUseEncoding, "Use specific Encoding");
    grid->addWidget(useEncoding, 5, 0, 1, 2);
    layout->addWidget(output);

    auto* row = new QHBoxLayout;
    auto* encoding = Group(page, 586, "Encoding");
    auto* encodingLayout = new QVBoxLayout(encoding);
    auto* kinds = Numbered(new QComboBox(encoding), kEncodingKind);
    for (const char16_t* kind : kEncodingKinds)
        kinds->addItem(QString::fromUtf16(kind));
    auto* names = Numbered(new QComboBox(encoding), kEncodingName);
    names->setEditable(true);
    names->lineEdit()->setMaxLength(31);
    encodingLayout->addWidget(kinds);
    encodingLayout->addWidget(names);
    row->addWidget(encoding, 1);
    auto* lineEnd = Group(page, 578, "End Of Line");
    auto* lineEndLayout = new QVBoxLayout(lineEnd);
    Radios(lineEnd, lineEndLayout, kLineEndRadios.first, {"None", "DOS PC", "UNIX", "Mac"});
    row->addWidget(lineEnd);
    layout->addLayout(row);
    layout->addStretch();
    connect(open, &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabling);
    connect(useEncoding, &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabling);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(1061, true); });
    connect(kinds, &QComboBox::activated, this, [this](int kind) {
        FillEncodingNames(kind);
        Control<QComboBox>(this, kEncodingName)->setCurrentIndex(0);
    });
    return page;
}

QWidget* OptionsDialog::BuildViewPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Check(page, 1569, "Load from separate folders"));
    layout->addWidget(Check(page, 1065, "Display XML Element in Multiline mode"));
    layout->addWidget(Check(page, 1068, "Handle New line characters (CR/LF)"));
    layout->addWidget(Check(page, 1619, "Highlight characters in differences"));
    layout->addWidget(Check(page, 1621, "Expand differences"));
    // The paths to the differences opened only for documents small enough to show them quickly.
    auto* expandRow = new QHBoxLayout;
    auto* expandAfter = Check(page, 1630, "Expand differences after comparing, up to");
    connect(expandAfter, &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabling);
    expandRow->addWidget(expandAfter);
    auto* limit = UpDown(page, kExpandLimitSpin, 1632, 0, 99999999);
    limit->setGroupSeparatorShown(true);
    expandRow->addWidget(limit);
    expandRow->addWidget(Numbered(new QLabel(QStringLiteral("elements"), page), 1633));
    expandRow->addStretch();
    layout->addLayout(expandRow);
    layout->addWidget(Check(page, 1618, "Auto scrolling Tree Views"));
    layout->addWidget(Check(page, 1069, "Adjust width and height of Element"));
    layout->addWidget(Check(page, 1070, "Display Result Dialog"));
    auto* ignoring = Group(page, 581, "Ignoring Elements");
    auto* ignoringLayout = new QVBoxLayout(ignoring);
    ignoringLayout->addWidget(Check(ignoring, 1071, "Ignore Elements by Full Name"));
    ignoringLayout->addWidget(Check(ignoring, 1077, "Display Confirmation"));
    layout->addWidget(ignoring);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::BuildColorsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* list = Numbered(new QComboBox(page), kColorList);
    for (const char* name : kColorNames)
        list->addItem(QString::fromLatin1(name));
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addWidget(Numbered(new QLabel(QStringLiteral("Example:"), page), 1704));
    m_swatch = Numbered(new ColorSwatch(page), 1702);
    row->addWidget(m_swatch, 1);
    auto* change = Numbered(new QPushButton(QStringLiteral("Change"), page), 1703);
    change->setAutoDefault(false);
    row->addWidget(change);
    layout->addLayout(row);
    m_example = Numbered(new ColorExample(m_setup.nameFont, m_setup.textFont, m_setup.itemHeight, page), 1705);
    layout->addWidget(m_example, 1);
    connect(list, &QComboBox::currentIndexChanged, this, &OptionsDialog::ShowColor);
    connect(change, &QPushButton::clicked, this, &OptionsDialog::ChangeColor);
    ShowColor();
    return page;
}

QWidget* OptionsDialog::BuildAdvancedPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* advanced = Group(page, 1090, "Advanced");
    auto* inner = new QVBoxLayout(advanced);
    inner->addWidget(Check(advanced, 1091, "XML Element Case sensitive"));
    inner->addWidget(Check(advanced, 1092, "XML Attribute Case sensitive"));
    inner->addWidget(Check(advanced, 1093, "Allow Non-Printable characters"));
    inner->addWidget(Check(advanced, 1094, "Load Ignored Elements at StartUp"));
    layout->addWidget(advanced);
    layout->addStretch();
    return page;
}

void OptionsDialog::ShowPage(int page)
{
    if (page < 0 || page >= kPages)
        return;
    m_page = page;
    findChild<QStackedWidget*>(QStringLiteral("pages"))->setCurrentIndex(page);
    auto* list = Control<QListWidget>(this, kPageList);
    if (list->currentRow() != page)
        list->setCurrentRow(page);
}

void OptionsDialog::FillEncodingNames(int kind)
{
    auto* names = Control<QComboBox>(this, kEncodingName);
    names->clear();
    for (const std::u16string& name : EncodingNamesFor(kind))
        names->addItem(Q(name));
}

void OptionsDialog::SetControls(const OptionsValues& values)
{
    for (const auto& [id, number] : values.numbers) {
        QWidget* w = Control<QWidget>(this, id);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setChecked(number != 0);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(number);
    }
    FillEncodingNames(values.Number(kEncodingKind));
    Control<QComboBox>(this, kEncodingName)->setEditText(Q(values.Text(kEncodingName)));
    Control<QLineEdit>(this, 991)->setText(Q(values.Text(991)));
    Control<QLineEdit>(this, 1061)->setText(Q(values.Text(1061)));
    Control<QSpinBox>(this, kDecimalSpin)->setValue(QString::fromStdU16String(values.Text(1051)).toInt());
    Control<QSpinBox>(this, kFiguresSpin)->setValue(QString::fromStdU16String(values.Text(1105)).toInt());
    Control<QSpinBox>(this, kExpandLimitSpin)->setValue(QString::fromStdU16String(values.Text(1632)).toInt());
    UpdateEnabling();
}

OptionsValues OptionsDialog::Values() const
{
    OptionsValues v;
    for (int id : OptionCheckBoxes())
        v.numbers[id] = Control<QCheckBox>(this, id)->isChecked() ? 1 : 0;
    for (RadioRow row : {kModeRadios, kDateRadios, kLineEndRadios})
        for (int i = 0; i < row.count; ++i)
            v.numbers[row.first + i] = Control<QRadioButton>(this, row.first + i)->isChecked() ? 1 : 0;
    v.numbers[kSchemaValidation] = Control<QComboBox>(this, kSchemaValidation)->currentIndex();
    v.numbers[kEncodingKind] = Control<QComboBox>(this, kEncodingKind)->currentIndex();
    v.texts[kEncodingName] = Control<QComboBox>(this, kEncodingName)->currentText().toStdU16String();
    v.texts[991] = Control<QLineEdit>(this, 991)->text().toStdU16String();
    v.texts[1061] = Control<QLineEdit>(this, 1061)->text().toStdU16String();
    v.texts[1051] = Control<QLineEdit>(this, 1051)->text().toStdU16String();
    v.texts[1105] = Control<QLineEdit>(this, 1105)->text().toStdU16String();
    v.texts[1632] = QString::number(Control<QSpinBox>(this, kExpandLimitSpin)->value()).toStdU16String();
    return v;
}

void OptionsDialog::UpdateEnabling()
{
    const auto follow = [this](int master, std::initializer_list<int> ids) {
        const bool on = Control<QCheckBox>(this, master)->isChecked();
        for (int id : ids)
            Control<QWidget>(this, id)->setEnabled(on);
    };
    follow(990, {991, 992});
    follow(1060, {1061, 1062});
    follow(1630, {kExpandLimitSpin, 1633});
    follow(kNormalize, {kDecimalSpin, kFiguresSpin, 587, 588});
    follow(kUseEncoding, {1606, 1607, 1608, 1609, kEncodingKind, kEncodingName});
    for (int id : {1091, 1092})
        Control<QWidget>(this, id)->setEnabled(!m_setup.documentLoaded);
}

void OptionsDialog::NormalizeClicked(bool on)
{
    if (!on) {
        m_session.options.DecimalPlaces = -1;
        m_session.options.SignificantFigures = 0;
        Control<QSpinBox>(this, kDecimalSpin)->setValue(-1);
        Control<QSpinBox>(this, kFiguresSpin)->setValue(0);
    }
    UpdateEnabling();
}

void OptionsDialog::Browse(int edit, bool applications)
{
    const QString title = QStringLiteral("Browse");
    const QString path = applications ? Hooks().openApplication(this, title) : Hooks().openFile(this, title, QString(), QString());
    if (!path.isEmpty())
        Control<QLineEdit>(this, edit)->setText(path);
}

void OptionsDialog::ShowColor()
{
    const int index = std::max(0, Control<QComboBox>(this, kColorList)->currentIndex());
    m_swatch->SetColor(ColorOf(m_colors[static_cast<size_t>(index)]));
    m_example->SetColors(m_colors);
}

void OptionsDialog::ChangeColor()
{
    const int index = std::max(0, Control<QComboBox>(this, kColorList)->currentIndex());
    const QColor chosen = Hooks().chooseColor(this, ColorOf(m_colors[static_cast<size_t>(index)]));
    if (!chosen.isValid())
        return;
    m_colors[static_cast<size_t>(index)] = ColorRefOf(chosen);
    ShowColor();
}

void OptionsDialog::Default()
{
    if (m_page == kColorsPage) {
        m_session.colors = PaneColors();
        if (m_setup.schemeReset)
            m_setup.schemeReset(m_session.colors);
        m_colors = CopyColors(m_session.colors);
        ShowColor();
        return;
    }
    ResetVisualProgram(m_session.options, m_session.visual, m_setup.documentLoaded);
    SetControls(ReadOptionControls(m_session.options, m_session.visual));
}

void OptionsDialog::LoadFile()
{
    const QString path = Hooks().openFile(this, QStringLiteral("Load Options"),
                                          Q(m_session.visual.OptionsDir), QStringLiteral("All files (*)"));
    if (path.isEmpty())
        return;
    m_session.visual.OptionsDir = QFileInfo(path).absolutePath().toStdU16String() + u"/";
    SettingsTarget target{m_session.options, m_session.router, &m_session.rules};
    if (LoadOptions(path.toStdString(), 1, target))
        SetControls(ReadOptionControls(m_session.options, m_session.visual));
}

void OptionsDialog::SaveFile()
{
    Apply();
    const QString path = Hooks().saveFile(this, QStringLiteral("Save Options to file"), Q(m_session.visual.OptionsDir));
    if (path.isEmpty())
        return;
    m_session.visual.OptionsDir = QFileInfo(path).absolutePath().toStdU16String() + u"/";
    WriteOptionsToFile(path.toStdString(), m_session.options, m_session.router);
}

void OptionsDialog::Apply() { ApplyOptionControls(Values(), m_session.options, m_session.visual); }

void OptionsDialog::accept()
{
    Apply();
    const IoResult written = WriteSettings(m_session.store, m_session.options, m_session.visual, WriteScope::Comparison);
    if (!written.Ok())
        ShowSystemError(m_session.router, u"WriteSettings", FromUtf8(written.path), written.error);
    QDialog::accept();
}

}  // namespace velmark
