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

    void SetText(const QString& text);
    void SetTotals(const FolderTotals& totals);

    // What the field shows, as one line (the totals separated by blanks); for tests and tools.
    QString ShownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    std::optional<FolderTotals> m_totals;
};

}  // namespace velmark
