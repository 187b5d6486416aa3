#pragma once
// The "Convert XML to CSV" dialog: the fields proposed for the selected element, their editing,
// the CSV options, and Start, which writes the field file and runs the converter xml2csv without
// blocking the window.
#include "visual/csv/CsvFields.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProcess;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace velmark {

class MessageRouter;
struct CompareOptions;
struct VisualSettings;

class CsvDialog : public QDialog {
    Q_OBJECT

public:
    // A question or message box; returns true for Yes (or OK). Tests replace it.
    using Ask = std::function<bool(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo)>;

    CsvDialog(const XMLNode& selected, const QString& xmlPath, CompareOptions& options, VisualSettings& visual,
              MessageRouter& router, QWidget* parent = nullptr);
    ~CsvDialog() override;

    void SetAsk(Ask ask) { m_ask = std::move(ask); }
    // The converter program (default: xml2csv beside this program, else on PATH).
    void SetConverter(const QString& program) { m_converter = program; }

    const CsvFields& Fields() const { return m_fields; }
    QTreeWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* TypeBox() const { return m_type; }
    QCheckBox* ConditionBox() const { return m_condition; }
    QCheckBox* NotBox() const { return m_not; }
    QComboBox* OperatorBox() const { return m_operator; }
    QLineEdit* ValueEdit() const { return m_value; }
    QCheckBox* CaseBox() const { return m_case; }
    QCheckBox* SkipBox() const { return m_skip; }
    QPushButton* UpdateButton() const { return m_update; }
    QToolButton* ToolButton(int id) const;  // 600..604
    QLineEdit* CsvFileEdit() const { return m_csvFile; }
    QCheckBox* QuoteBox() const { return m_quote; }
    QComboBox* QuoteReplacementBox() const { return m_quoteReplacement; }
    QLineEdit* SeparatorEdit() const { return m_separator; }
    QComboBox* CodePageBox() const { return m_codePage; }
    QLineEdit* MaxRowsEdit() const { return m_maxRows; }
    QCheckBox* KeepLineBreaksBox() const { return m_keepLineBreaks; }
    QLabel* TotalLabel() const { return m_total; }
    QLabel* RecordLabel() const { return m_record; }
    bool Running() const { return m_process != nullptr; }

    // The "ADD" of the constant field dialog: false (and the box for a taken name) when the
    // entries do not make a field.
    bool AddConstant(const QString& name, const QString& value);
    // Selects exactly these rows.
    void SelectRows(const std::vector<int>& rows);
    std::vector<int> SelectedRows() const;
    // The converter's arguments for the current controls.
    QStringList Arguments() const;
    // The text of the converter's last failure (empty when it succeeded).
    QString LastError() const { return m_lastError; }

signals:
    // The converter ended; `ok` when it wrote the CSV file.
    void conversionFinished(bool ok);

public slots:
    void Start();
    // Close: asks first while the converter runs, which is then stopped.
    void reject() override;

private:
    void BuildControls();
    void BuildFieldTools(QVBoxLayout* layout);
    void BuildFieldList(QVBoxLayout* layout);
    void BuildFieldGroup(QVBoxLayout* layout);
    void BuildFileRows(QVBoxLayout* layout);
    void BuildOptions();
    void PlaceOptions(QVBoxLayout* layout);
    void BuildButtons(QVBoxLayout* layout);
    void Refill();
    void OnSelection();
    void OnUpdate();
    void OnConstant();
    void OnCommand(int id);
    void EnableConditionFields();
    void Finished(bool started, int exitCode);
    bool Show(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo);
    void ChooseFile(QLineEdit* edit, const QString& title);

    CsvFields m_fields;
    QString m_xmlPath;
    CompareOptions& m_options;
    VisualSettings& m_visual;
    MessageRouter& m_router;
    Ask m_ask;
    QString m_converter;
    QString m_lastError;
    QProcess* m_process = nullptr;

    QTreeWidget* m_list = nullptr;
    QToolButton* m_tools[5] = {};
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QCheckBox* m_condition = nullptr;
    QCheckBox* m_not = nullptr;
    QComboBox* m_operator = nullptr;
    QLineEdit* m_value = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_skip = nullptr;
    QPushButton* m_update = nullptr;
    QLineEdit* m_fieldFile = nullptr;
    QLineEdit* m_csvFile = nullptr;
    QCheckBox* m_keepLineBreaks = nullptr;
    QCheckBox* m_quote = nullptr;
    QLabel* m_quoteLabel = nullptr;
    QComboBox* m_quoteReplacement = nullptr;
    QLineEdit* m_separator = nullptr;
    QComboBox* m_codePage = nullptr;
    QLineEdit* m_maxRows = nullptr;
    QLabel* m_record = nullptr;
    QLabel* m_total = nullptr;
    QCheckBox* m_addAll = nullptr;
    QCheckBox* m_shortNames = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_close = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_busyText = nullptr;
};

// Default names from the XML file's path.
QString DefaultCsvFileName(const QString& xmlPath);
QString DefaultFieldFileName(const QString& xmlPath);

}  // namespace velmark
