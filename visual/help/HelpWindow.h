#pragma once
// The help window: the pages of the help folder in a browser with Back, Forward and Contents.
#include <QWidget>

class QTextBrowser;
class QAction;

namespace velmark {

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* owner = nullptr);

    // Shows `topic` of `folder` (empty topic: the start page) and brings the window forward.
    void ShowPage(const QString& folder, const QString& topic);
    QTextBrowser* Browser() const { return m_browser; }
    // Makes the window a child of `owner` (a modal window, so that it can be used while that is
    // open) until the owner is hidden; null: a window of its own.
    void SetOwner(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextBrowser* m_browser;
    QAction* m_back;
    QAction* m_forward;
    QString m_folder;
};

}  // namespace velmark
