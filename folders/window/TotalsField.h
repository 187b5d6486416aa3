#pragma once
// The run-status part of the status bar: a text ("Comparing...") while a run goes, then the
// totals of the run drawn in bold: "Total files:N" in black and, each behind its icon and in its
// colour, "Identical files:N", "Different files:N", "Missing files:N", "Files with errors:N".

#include <QWidget>

#include <optional>

#include "folders/scan/ResultRow.h"

namespace velmark {

class TotalsField : public QWidget {
    Q_OBJECT

public:
    explicit TotalsField(QWidget* parent = nullptr);

    // A text, and while a run goes the number of files it has done so far (drawn behind it).
    void SetText(const QString& text);
    void SetProgress(std::int32_t files);
    void SetTotals(const FolderTotals& totals);

    // What the field shows, as one line (the totals separated by blanks; the progress is not
    // part of it); for tests and tools.
    QString ShownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    std::int32_t m_progress = 0;
    std::optional<FolderTotals> m_totals;
};

}  // namespace velmark
