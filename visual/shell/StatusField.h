#pragma once
// The message part of the status bar. Every message starts with its kind letter and "#":
// O normal (window-text colour), E error (128,0,0), W warning (128,128,0), R comparison summary.
// The text after "#" is drawn in bold; a summary is drawn as segments: split at line feeds, blanks
// removed from each, 10 pixels apart, the first in the text colour and the next four in
// (128,0,0), (128,0,0), (0,128,0) and (0,0,128), stopping at the first empty line.
// The progress bar of loading lies over the field while it is shown.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QProgressBar;
class QToolButton;

namespace velmark {

class StatusField : public QWidget {
    Q_OBJECT

public:
    explicit StatusField(QWidget* parent = nullptr);

    // Shows `message` ("O#Loaded successfully"); an empty message redraws the last one.
    void SetMessage(const QString& message);
    QString Message() const { return m_message; }

    // The progress bar: 0 shows it at 0, -1 hides it, a percentage moves it.
    void ShowProgress(int percent);
    QProgressBar* ProgressBar() const { return m_progress; }
    // The Cancel button beside the progress bar, shown while the window loads or compares.
    void SetCancelVisible(bool visible);

    // The kind letter of a message, and what is drawn: for kind R the segments, otherwise one
    // text; with the colour of each.
    static QChar Kind(const QString& message);
    struct Segment {
        QString text;
        QColor color;  // invalid: the window-text colour
    };
    static QList<Segment> Segments(const QString& message);

    QSize sizeHint() const override;

signals:
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_message;
    QProgressBar* m_progress;
    QToolButton* m_cancel;
};

}  // namespace velmark
