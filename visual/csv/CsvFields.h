#pragma once
// The fields (CSV columns) of the XML to CSV dialog: proposed from an element's subtree, edited
// by the dialog's commands, written as the converter's field file. Field names stay taken for the
// life of the list, also after their field was renamed or deleted.
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmark {

struct XMLNode;
struct CompareOptions;

struct CsvCondition {
    bool negate = false;
    int operatorCode = 0;  // 0..6 as in the ignore conditions
    bool skip = false;
    QString value;         // at most 31 characters
    bool operator==(const CsvCondition&) const = default;
};

struct CsvField {
    enum Type { kSimple = 0, kCommon = 1, kScope = 2, kConstant = 3 };
    QString element;  // full element name, or the constant's value
    QString name;
    std::optional<CsvCondition> condition;
    int type = kSimple;
};

class CsvFields {
public:
    static constexpr int kMaxConditionValue = 31;

    // Proposes the fields of `selected`'s subtree (see the dialog's rules). The record, one CSV
    // row each, is the element path repeated most often below the selection (the shorter of two
    // as frequent): its fields are Simple, every other field is Common and so repeats its last
    // value in each row. Without a repeated path every field is Simple and the file has one row.
    void Build(const XMLNode& selected, bool addAllElements, bool shortNames);
    // The proposed record's full element name and how often it occurs; empty and 0 when no path
    // repeats.
    const QString& Record() const { return m_record; }
    int RecordCount() const { return m_recordCount; }
    // What the dialog says of the rows the proposed fields give.
    QString RecordText() const;

    const std::vector<CsvField>& Fields() const { return m_fields; }
    QString TotalText() const;
    bool IsTaken(const QString& name) const { return m_names.count(name) != 0; }

    // Adds a constant field at the end; false when the name is taken.
    bool AddConstant(const QString& name, const QString& value);
    // Inserts a copy of field `row` before it.
    void Duplicate(int row);
    // Deletes the fields at `rows`.
    void Delete(std::vector<int> rows);
    // Swaps field `row` with its neighbour (`down`: the one below); false at the ends.
    bool Move(int row, bool down);
    // "Update": `type` for every field of `rows` that is not a constant; with one row also the
    // name (must be free unless unchanged: false otherwise, nothing changed) and the condition
    // (none: removed). `changed` tells whether anything changed.
    bool Update(const std::vector<int>& rows, int type, const QString& name, std::optional<CsvCondition> condition,
                bool& changed);

    // The field file: the names, then one line per field, in `codePage` (UTF-8 for 0 and 65001).
    std::string FieldFileBytes() const;

    // The full element name of `node` from the document root ("a>b>c").
    static QString FullName(const XMLNode& node);
    // A new field's name from its full element name.
    static QString ProposedName(const QString& full, bool shortNames);

private:
    QString UniqueName(const QString& base);
    void Visit(const XMLNode& node, const QString& full, bool addAll, bool shortNames);
    void Add(const QString& full, bool shortNames);
    void ChooseRecord(const XMLNode& selected);

    std::vector<CsvField> m_fields;
    std::set<QString> m_names;
    std::set<QString> m_elements;
    int m_counter = 1;
    int m_visited = 0;
    QString m_record;
    int m_recordCount = 0;
};

// What the dialog asks of the converter besides the fields.
struct CsvRunOptions {
    QString xmlPath;
    QString csvPath;
    QString fieldPath;
    QString separator = QStringLiteral(",");
    bool quote = false;
    QString quoteReplacement;  // the chosen text of "Replacing quote to"; empty: none chosen
    QString codePage;          // the text of "Code page of CSV file"
    QString maxRows;
    bool keepLineBreaks = false;
};

// The converter's arguments, in order.
QStringList ConverterArguments(const CsvRunOptions& run, const CompareOptions& options);

}  // namespace velmark
