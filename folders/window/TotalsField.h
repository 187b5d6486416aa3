#pragma once
// The run-status part of the status bar: a text ("Comparing...") while a run goes, then the
// totals of the run drawn in bold: "Total files:N" in black and, each behind its icon and in its
// colour, "Identical files:N", "Different files:N", "Missing files:N", "Files with errors:N", and,
// when there are any, "Folders on one side:N" and "Links not entered:N". Where the field is too
// narrow for the words, the counts are drawn as icon and number (the whole text is the tool tip).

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
    // The files the run will see (from its listing walk) and the time its rest will take, in
    // seconds (negative: not known yet); drawn as "N of M files (P%), about T left".
    void SetExpected(std::int32_t total, double secondsLeft);
    // The progress as drawn behind the text ("" before the first file).
    QString ProgressText() const;
    void SetTotals(const FolderTotals& totals);
    // The run was stopped before its end: the totals are of the rows so far ("Stopped:" first).
    void SetStopped(bool stopped);

    // What the field shows, as one line (the totals separated by blanks; the progress is not
    // part of it); for tests and tools.
    QString ShownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString ExtraText() const;

    QString m_text;
    std::int32_t m_progress = 0;
    std::int32_t m_expected = -1;
    double m_secondsLeft = -1;
    bool m_stopped = false;
    std::optional<FolderTotals> m_totals;
};

}  // namespace velmark
