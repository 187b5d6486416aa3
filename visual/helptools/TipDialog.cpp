/*
 * Builds the Tip of the Day dialog from an icon strip, a page with the tip text and a row of
 * buttons. It steps through tips by writing to the caller's stored value. A stored 0 means tips
 * are off at start-up; the dialog still opens from the menu, starting at the first tip with the
 * check box cleared. ShowTip normalises the value before showing it, so a stored value outside the
 * tip range shows the first tip.
 */
#include "visual/helptools/TipDialog.h"

#include "visual/helptools/Tips.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velmark {

TipDialog::TipDialog(uint32_t& tip, QWidget* parent) : QDialog(parent), m_tip(tip)
{
    setWindowTitle(QStringLiteral("Tip of the Day"));
    // Read before the 0 is replaced, so the check box reflects the stored setting rather than the
    // first tip.
    const bool shownAtStart = m_tip != 0;
    if (m_tip == 0)
        m_tip = kFirstTip;

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(BuildIconFrame());
    top->addWidget(BuildPage(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(BuildButtons(shownAtStart));

    connect(m_next, &QPushButton::clicked, this, [this] {
        m_tip = NextTip(m_tip);
        ShowTip();
    });
    connect(m_close, &QPushButton::clicked, this, [this] {
        // With the last tip on screen and the box checked, NextTip wraps, so the next start shows
        // the first tip.
        m_tip = m_showAtStart->isChecked() ? NextTip(m_tip) : 0;
        accept();
    });
    ShowTip();
}

// The shaded strip on the left with the information sign.
QWidget* TipDialog::BuildIconFrame()
{
    auto* frame = new QWidget(this);
    frame->setAutoFillBackground(true);
    QPalette shadow = frame->palette();
    // The strip takes the dialog's Dark colour as its Window colour, and autoFillBackground makes
    // it paint that.
    shadow.setColor(QPalette::Window, palette().color(QPalette::Dark));
    frame->setPalette(shadow);
    auto* icon = new QLabel(frame);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(12, 6, 12, 6);
    frameLayout->addWidget(icon, 0, Qt::AlignTop);
    return frame;
}

// "Did you know..." over the tip's text.
QWidget* TipDialog::BuildPage()
{
    auto* page = new QWidget(this);
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base);
    auto* heading = new QLabel(QStringLiteral("Did you know..."), page);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPixelSize(24);
    heading->setFont(bold);
    m_text = new QLabel(page);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so a tip containing markup characters is shown as written.
    m_text->setTextFormat(Qt::PlainText);
    QFont body = m_text->font();
    body.setPixelSize(16);
    m_text->setFont(body);
    m_text->setMinimumSize(360, 110);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(12, 20, 6, 10);
    pageLayout->addWidget(heading);
    pageLayout->addWidget(m_text, 1);
    return page;
}

QHBoxLayout* TipDialog::BuildButtons(bool shownAtStart)
{
    m_showAtStart = new QCheckBox(QStringLiteral("Show tips on startup"), this);
    m_showAtStart->setChecked(shownAtStart);
    m_next = new QPushButton(QStringLiteral("Next Tip"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    // Close is the default button, so Enter closes the dialog and records the choice as a click
    // would.
    m_close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showAtStart);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_close);
    return buttons;
}

QString TipDialog::ShownText() const { return m_text->text(); }

void TipDialog::ShowTip()
{
    // Stores the normalised value back, so later Next and Close steps start from a valid tip.
    m_tip = ShownTip(m_tip);
    m_text->setText(TipText(m_tip));
}

void ShowTipAtStart(MainWindow& window)
{
    uint32_t& tip = window.Session().visual.TipOfTheDay;
    // 0 means tips are turned off, so nothing opens at start-up.
    if (tip == 0)
        return;
    TipDialog dialog(tip, &window);
    dialog.exec();
}

}  // namespace velmark
