/*
 * Builds the QFileDialog filter string from the two fixed entries and the stored patterns, keeping
 * a running count of units to cap its length.
 */
#include "visual/shell/FileFilters.h"

#include <QStringList>

namespace velmark {
namespace {

constexpr qsizetype kFilterUnits = 212;

}  // namespace

QString BuildFileFilter(const std::vector<std::u16string>& storedPatterns)
{
    QStringList filters{QStringLiteral("XML files (*.xml)"), AllFilesFilter()};
    // The two fixed entries: descriptions and patterns with their terminators.
    qsizetype units = 18 + 6 + 16 + 4;
    for (const std::u16string& stored : storedPatterns) {
        if (units >= kFilterUnits)
            break;
        const QString pattern = QString::fromStdU16String(stored);
        if (pattern.compare(QLatin1String("*.*"), Qt::CaseInsensitive) == 0 ||
            pattern.compare(QLatin1String("*.xml"), Qt::CaseInsensitive) == 0)
            continue;
        filters << QStringLiteral("(%1) (%1)").arg(pattern);
        // Description "(P)" plus pattern, each with its terminator: "*.txt" adds 8 + 6 = 14 units.
        // The cap is tested before each pattern, so the last one added may carry the count past
        // 212.
        units += (pattern.size() + 3) + (pattern.size() + 1);
    }
    return filters.join(QStringLiteral(";;"));
}

QString AllFilesFilter() { return QStringLiteral("All files (*.*)"); }

}  // namespace velmark
