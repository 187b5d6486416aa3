#pragma once
// The list of differences of one comparison: one entry per deleted, added, changed (and, when
// asked, ignored) element, in document order of the first file, the second file's added
// elements at their place among them. Values are kept whole, with the spans where they differ.
#include "library/CallExtras.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmark {

enum class DifferenceKind { Deleted, Added, Changed, Ignored };

const char* KindName(DifferenceKind kind);

// Where an element stands in one document: "/catalog/book[2]/price" (a position among
// same-named siblings only where there are several), line and column of its start tag.
struct Place {
    bool present = false;
    std::u16string path;
    uint32_t line = 0;
    uint32_t column = 0;
};

// Spans (start, length) of a value, in UTF-16 units, that differ from the other side's value.
using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

// One changed value: an attribute (by name), the text or the element's name. An attribute
// present on one side only has no value on the other.
struct ValueChange {
    std::u16string name;
    bool hasOld = false;
    bool hasNew = false;
    std::u16string oldValue;
    std::u16string newValue;
    Spans oldSpans;
    Spans newSpans;
};

struct Difference {
    DifferenceKind kind = DifferenceKind::Changed;
    Place first;
    Place second;
    std::vector<ValueChange> attributes;  // changed only
    bool nameChanged = false;
    ValueChange name;
    bool textChanged = false;
    ValueChange text;
};

// The figures and settings of a compared call, for the outputs that show them.
struct CallSummary {
    bool compared = false;  // false after a failed call: only the result code counts
    uint32_t firstElements = 0;
    uint32_t secondElements = 0;
    uint32_t identical = 0;
    uint32_t different = 0;
    uint32_t changed = 0;
    uint32_t ignored = 0;
    uint32_t deleted = 0;  // elements of the first file without partner
    uint32_t added = 0;    // elements of the second file without partner
    double similarity = 0;
    // The settings in force as settings-file lines (key, value), then the list lines.
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> lists;
};

// Collects the differences of a call; pass it as the call's inspector.
class DifferenceCollector : public CallInspector {
public:
    explicit DifferenceCollector(bool withIgnored) : m_withIgnored(withIgnored) {}
    void Inspect(const ComparedCall& call) override;

    const std::vector<Difference>& Differences() const { return m_differences; }
    const CallSummary& Summary() const { return m_summary; }

private:
    bool m_withIgnored;
    std::vector<Difference> m_differences;
    CallSummary m_summary;
};

// Deleted and added elements (both files) and the report's similarity from the figures.
CallSummary SummaryOf(const ReportFigures& figures);

}  // namespace velmark
