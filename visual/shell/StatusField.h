#pragma once
// The message part of the status bar. Every message starts with its kind letter and "#":
// O normal (window-text colour), E error (128,0,0), W warning (128,128,0), R comparison summary.
// The text after "#" is drawn in bold; a summary is drawn as segments: split at line feeds, blanks
// removed from each, 10 pixels apart, the first in the text colour and the next four in
// (128,0,0), (128,0,0), (0,128,0) and (0,0,128), stopping at the first empty line.
//
// While a job runs, the progress bar follows the message and the Cancel button sits at the
// field's right end; neither covers the text. When the field is too narrow, the gaps between
// segments shrink first, then the text is cut with an ellipsis; the tool tip holds the whole text.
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
    // The Cancel button, shown while the window loads or compares.
    void SetCancelVisible(bool visible);
    QToolButton* CancelButton() const { return m_cancel; }

    // The kind letter of a message, and what is drawn: for kind R the segments, otherwise one
    // text; with the colour of each.
    static QChar Kind(const QString& message);
    struct Segment {
        QString text;
        QColor color;  // invalid: the window-text colour
    };
    static QList<Segment> Segments(const QString& message);

    // Where each segment goes within `width` pixels: the segments that are drawn (the last one
    // possibly cut with an ellipsis) with their left edges.
    struct Placed {
        QString text;
        QColor color;
        int x = 0;
    };
    static QList<Placed> Place(const QList<Segment>& segments, const QFontMetrics& metrics, int width);
    // The right end of the drawn text, in the field's coordinates.
    int TextEnd() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont MessageFont() const;
    // The width left for the text (the Cancel button takes the right end while shown).
    int TextRoom() const;
    void Arrange();

    QString m_message;
    QProgressBar* m_progress;
    QToolButton* m_cancel;
};

}  // namespace velmark
