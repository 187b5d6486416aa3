/*
 * Builds the CSV field list for a selected element and turns it into the converter's field file
 * and command line. Build hands the subtree to Visit, which adds one field per element path and
 * per attribute through Add and UniqueName. ChooseRecord then counts the repeated child paths and
 * sets each field's type from the winning record path. The editing commands change m_fields in
 * place, while m_names keeps every name ever given. FieldFileBytes and ConverterArguments read the
 * finished fields and options without changing them.
 */
#include "visual/csv/CsvFields.h"

#include "engine/model/XMLNode.h"
#include "engine/options/CompareOptions.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace velmark {
namespace {

QString NameOf(const XMLNode& node) { return QString::fromStdU16String(std::u16string(node.NameForm())); }

// The attribute names of an element: name=U+08FE value U+08FF, separated by one space.
QStringList AttributeNames(const XMLNode& node)
{
    // Scans the attribute text: skips spaces, takes the name up to '=', then jumps past the next
    // kAttrCloseQuote. A missing '=' or closing mark ends the scan with the names found so far.
    QStringList names;
    const std::u16string_view text = node.AttrText();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        const size_t equals = text.find(u'=', i);
        if (equals == std::u16string_view::npos)
            break;
        names << QString::fromStdU16String(std::u16string(text.substr(i, equals - i)));
        const size_t close = text.find(kAttrCloseQuote, equals);
        if (close == std::u16string_view::npos)
            break;
        i = close + 1;
    }
    return names;
}

}  // namespace

QString CsvFields::FullName(const XMLNode& node)
{
    // Prepends each ancestor's name up to, but not including, the document item; c under b under a
    // gives "a>b>c".
    QString full = NameOf(node);
    for (const XMLNode* p = node.parent; p && !p->IsDocumentItem(); p = p->parent)
        full = NameOf(*p) + QLatin1Char('>') + full;
    return full;
}

QString CsvFields::ProposedName(const QString& full, bool shortNames)
{
    // Takes the later of the last '>' or '|'. For "a>b|id" the result is "id" with shortNames,
    // else "b_id". A path with no separator, such as "a", is returned whole, because last is -1
    // and mid(0) is the full string.
    const qsizetype last = std::max(full.lastIndexOf(QLatin1Char('>')), full.lastIndexOf(QLatin1Char('|')));
    if (shortNames || last < 0)
        return full.mid(last + 1);
    const QString head = full.left(last);
    const qsizetype before = std::max(head.lastIndexOf(QLatin1Char('>')), head.lastIndexOf(QLatin1Char('|')));
    return head.mid(before + 1) + QLatin1Char('_') + full.mid(last + 1);
}

QString CsvFields::UniqueName(const QString& base)
{
    QString name = base;
    // m_counter is shared by all bases and never resets. If "b" is taken the name becomes "b1",
    // and a later taken "x" becomes "x2", not "x1". The chosen name is reserved in m_names at
    // once.
    while (IsTaken(name))
        name = base + QString::number(m_counter++);
    m_names.insert(name);
    return name;
}

void CsvFields::Add(const QString& full, bool shortNames)
{
    // An element path already seen is ignored, so each path gives at most one field.
    if (!m_elements.insert(full).second)
        return;
    CsvField field;
    field.element = full;
    field.name = UniqueName(ProposedName(full, shortNames));
    m_fields.push_back(std::move(field));
}

void CsvFields::Visit(const XMLNode& node, const QString& full, bool addAll, bool shortNames)
{
    ++m_visited;
    // An element gets a field when addAll is set, when it has text, or when it is a leaf; its
    // attributes always get fields. m_visited counts every element and is the denominator of
    // TotalText.
    if (addAll || node.textLength > 0 || !node.firstChild)
        Add(full, shortNames);
    for (const QString& attribute : AttributeNames(node))
        Add(full + QLatin1Char('|') + attribute, shortNames);
    for (const XMLNode* child = node.firstChild; child; child = child->nextSibling)
        Visit(*child, full + QLatin1Char('>') + NameOf(*child), addAll, shortNames);
}

void CsvFields::Build(const XMLNode& selected, bool addAllElements, bool shortNames)
{
    Visit(selected, FullName(selected), addAllElements, shortNames);
    ChooseRecord(selected);
}

void CsvFields::ChooseRecord(const XMLNode& selected)
{
    // How often each element path occurs below the selection.
    std::map<QString, int> counts;
    // Depth-first walk with an explicit stack that counts child paths only, never the selection
    // itself. Only children that have children are pushed, since a leaf has nothing below to
    // count.
    std::vector<std::pair<const XMLNode*, QString>> pending{{&selected, FullName(selected)}};
    while (!pending.empty()) {
        auto [node, full] = pending.back();
        pending.pop_back();
        for (const XMLNode* child = node->firstChild; child; child = child->nextSibling) {
            QString path = full + QLatin1Char('>') + NameOf(*child);
            ++counts[path];
            if (child->firstChild)
                pending.emplace_back(child, std::move(path));
        }
    }
    m_record.clear();
    m_recordCount = 0;
    // std::map visits paths in sorted order. The highest count wins, and a tie goes to the path
    // with fewer '>'. For {"r>item":3, "r>item>v":3} the record is "r>item". Paths with equal
    // count and depth keep the first in sort order.
    for (const auto& [path, count] : counts) {
        if (count < 2)
            continue;
        if (count > m_recordCount || (count == m_recordCount && path.count(QLatin1Char('>')) < m_record.count(QLatin1Char('>')))) {
            m_record = path;
            m_recordCount = count;
        }
    }
    // With no repeated path, the field types are left as they are.
    if (m_record.isEmpty())
        return;
    // Values outside the record (a header, the selection's own attributes) repeat in every row.
    const QString below = m_record + QLatin1Char('>');
    const QString attribute = m_record + QLatin1Char('|');
    for (CsvField& field : m_fields) {
        // Appending '>' or '|' to the prefix keeps "r>itemX" from counting as inside "r>item".
        const bool inside = field.element == m_record || field.element.startsWith(below) || field.element.startsWith(attribute);
        field.type = inside ? CsvField::kSimple : CsvField::kCommon;
    }
}

QString CsvFields::RecordText() const
{
    if (m_record.isEmpty())
        return QStringLiteral("One row: no element repeats below the selected element");
    return QStringLiteral("One row per %1 (%2 found)").arg(m_record).arg(m_recordCount);
}

QString CsvFields::TotalText() const
{
    return QStringLiteral("Total: %1/%2").arg(m_fields.size()).arg(m_visited);
}

bool CsvFields::AddConstant(const QString& name, const QString& value)
{
    if (IsTaken(name))
        return false;
    m_names.insert(name);
    // For a constant, the element slot holds the value.
    m_fields.push_back(CsvField{value, name, std::nullopt, CsvField::kConstant});
    return true;
}

void CsvFields::Duplicate(int row)
{
    if (row < 0 || row >= static_cast<int>(m_fields.size()))
        return;
    const CsvField copy = m_fields[row];
    // The copy goes before the original and keeps the same name.
    m_fields.insert(m_fields.begin() + row, copy);
}

void CsvFields::Delete(std::vector<int> rows)
{
    // Sorting descending and removing duplicates means each erase leaves the lower indices valid;
    // {1,3,1} becomes {3,1}. Out-of-range rows are skipped.
    std::sort(rows.rbegin(), rows.rend());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row >= 0 && row < static_cast<int>(m_fields.size()))
            m_fields.erase(m_fields.begin() + row);
    }
}

bool CsvFields::Move(int row, bool down)
{
    const int other = down ? row + 1 : row - 1;
    if (row < 0 || other < 0 || row >= static_cast<int>(m_fields.size()) || other >= static_cast<int>(m_fields.size()))
        return false;
    std::swap(m_fields[row], m_fields[other]);
    return true;
}

bool CsvFields::Update(const std::vector<int>& rows, int type, const QString& name,
                       std::optional<CsvCondition> condition, bool& changed)
{
    changed = false;
    // Name and condition change only for a single row. An empty or taken new name returns false
    // before anything is touched. The old name stays reserved in m_names.
    if (rows.size() == 1) {
        CsvField& field = m_fields.at(rows[0]);
        if (name != field.name) {
            if (IsTaken(name) || name.isEmpty())
                return false;
            m_names.insert(name);
            field.name = name;
            changed = true;
        }
        // Values longer than kMaxConditionValue are cut, and an empty value removes the condition.
        if (condition)
            condition->value.truncate(kMaxConditionValue);
        if (condition && condition->value.isEmpty())
            condition.reset();
        if (field.condition != condition) {
            field.condition = condition;
            changed = true;
        }
    }
    for (int row : rows) {
        CsvField& field = m_fields.at(row);
        // Constants keep their type, and a type outside 0..kScope, such as -1, changes nothing, so
        // several rows can be updated while keeping their types.
        if (field.type != CsvField::kConstant && field.type != type && type >= 0 && type <= CsvField::kScope) {
            field.type = type;
            changed = true;
        }
    }
    return true;
}

std::string CsvFields::FieldFileBytes() const
{
    QString text;
    // The first line is the comma-joined names followed by CRLF.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += m_fields[i].name;
    }
    text += QStringLiteral("\r\n");
    // The mark is picked by type: Simple "=", Common "==", Scope "=*", Constant "=\"". A kCommon
    // field id on a>b|id gives "id==a>b|id", and a constant gives name="value". The clamp keeps
    // the index within the table.
    static const char* const kMarks[] = {"=", "==", "=*", "=\""};
    for (const CsvField& f : m_fields) {
        text += f.name + QLatin1String(kMarks[std::clamp(f.type, 0, 3)]) + f.element;
        if (f.type == CsvField::kConstant)
            text += QLatin1Char('"');
        if (f.condition)
            text += QStringLiteral(" $ %1 %2 %3 %4")
                        .arg(f.condition->negate ? 1 : 0)
                        .arg(f.condition->operatorCode)
                        .arg(f.condition->skip ? 1 : 0)
                        .arg(f.condition->value);
        text += QStringLiteral("\r\n");
    }
    // Always encoded as UTF-8.
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QStringList ConverterArguments(const CsvRunOptions& run, const CompareOptions& options)
{
    // The three paths come first, in a fixed order, before any option.
    QStringList args{run.xmlPath, run.csvPath, run.fieldPath};
    // Only a separator not starting with ',' is passed, and it is passed whole.
    if (!run.separator.isEmpty() && run.separator[0] != QLatin1Char(','))
        args << QStringLiteral("-D=") + run.separator;
    if (run.quote)
        args << QStringLiteral("-Q") + run.quoteReplacement.left(1);
    const QString page = run.codePage.trimmed();
    // An empty page, or one starting with "def", adds no -C option.
    if (!page.isEmpty() && !page.startsWith(QStringLiteral("def"), Qt::CaseSensitive))
        args << QStringLiteral("-C=") + page;
    // At most nine characters of the trimmed text are passed, unchecked as a number.
    const QString rows = run.maxRows.trimmed().left(9);
    if (!rows.isEmpty())
        args << QStringLiteral("-M=") + rows;
    if (run.keepLineBreaks)
        args << QStringLiteral("-R");
    if (!options.DoNamespaces)
        args << QStringLiteral("-N");
    if (!options.DoSchema)
        args << QStringLiteral("-S");
    if (options.SchemaFullChecking)
        args << QStringLiteral("-F");
    if (options.SchemaValidation == 1)
        args << QStringLiteral("-V1");
    else if (options.SchemaValidation == 2)
        args << QStringLiteral("-V2");
    return args;
}

}  // namespace velmark
