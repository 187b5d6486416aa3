/*
 * A top-level widget with a toolbar over a text browser that shows local help pages. Back and
 * Forward follow the browser's history through its availability signals. Contents reloads the
 * start page from the last folder given to ShowPage, and the window title follows each page's own
 * title. SetOwner reparents the window under a modal window while keeping its place, and watches
 * that owner so that hiding it turns the help back into a window of its own.
 */
#include "visual/help/HelpWindow.h"

#include "visual/help/Help.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace velmark {

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("Quarnel Pro Help"));
    // The program ends with its main window, whether help is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_browser = new QTextBrowser(this);
    // Links to web pages open in the desktop browser rather than inside the help.
    m_browser->setOpenExternalLinks(true);
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"), m_browser,
                            &QTextBrowser::backward);
    m_forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"),
                               m_browser, &QTextBrowser::forward);
    bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Contents"), this,
                   [this] { ShowPage(m_folder, QString()); });
    m_back->setShortcut(QKeySequence::Back);
    m_forward->setShortcut(QKeySequence::Forward);
    // Both actions start disabled and are enabled only while the browser reports history in that
    // direction.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        // A page whose own title names the help already (the contents page) is not named twice.
        const QString help = QStringLiteral("Quarnel Pro Help");
        const QString title = m_browser->documentTitle().trimmed();
        setWindowTitle(title.isEmpty() || title.contains(help) ? help : title + QStringLiteral(" - ") + help);
    });
    layout->addWidget(bar);
    layout->addWidget(m_browser, 1);
}

void HelpWindow::SetOwner(QWidget* owner)
{
    // The filter on the old owner is removed first, so only the current owner's Hide event can
    // detach the window.
    if (QWidget* old = parentWidget())
        old->removeEventFilter(this);
    // Reparenting with setParent hides the widget and may move it, so its geometry and visibility
    // are captured first and restored afterwards.
    const QRect place = geometry();
    const bool visible = isVisible();
    setParent(owner, Qt::Window);
    setGeometry(place);
    if (owner)
        owner->installEventFilter(this);
    if (visible)
        show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // When the owner is hidden (a dialog closing), the window is reparented to nothing so it stays
    // open and usable; SetOwner also removes this filter from the old owner.
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        SetOwner(nullptr);
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::ShowPage(const QString& folder, const QString& topic)
{
    m_folder = folder;
    const QString page = topic.isEmpty() ? QString::fromLatin1(kHelpStartPage) : topic;
    // An empty folder (HelpFolder found none) or a missing page leads to the built-in not-found
    // page, which names the page and the folder, both HTML-escaped.
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(page);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        m_browser->setSource(QUrl::fromLocalFile(path));
    } else {
        m_browser->setHtml(
            QStringLiteral("<h2>Help page not found</h2><p>The page \"%1\" is not in the help folder%2.</p>"
                           "<p>The help pages are looked for in the folder \"help\" beside the program and in "
                           "the installed data folder.</p>")
                .arg(page.toHtmlEscaped(),
                     folder.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(folder.toHtmlEscaped())));
    }
    // A minimized window is restored; raise and activateWindow then bring it to the front even
    // when it was already visible.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

}  // namespace velmark
