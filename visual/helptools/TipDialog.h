#pragma once
// The Tip of the Day dialog. It works on the stored next-tip value: "Next Tip" advances it,
// "Close" advances it once more (the next start shows the tip after the one on screen) or sets
// it to 0 when "Show tips on startup" is unchecked; Escape keeps what "Next Tip" did.
#include <QDialog>

#include <cstdint>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace velmark {

class TipDialog : public QDialog {
    Q_OBJECT

public:
    // `tip` is the stored value (TipOfTheDay); it changes as the user steps and closes.
    TipDialog(uint32_t& tip, QWidget* parent = nullptr);

    QString ShownText() const;
    QCheckBox* ShowAtStartBox() const { return m_showAtStart; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* CloseButton() const { return m_close; }

private:
    QWidget* BuildIconFrame();
    QWidget* BuildPage();
    QHBoxLayout* BuildButtons(bool shownAtStart);
    void ShowTip();

    uint32_t& m_tip;
    QLabel* m_text;
    QCheckBox* m_showAtStart;
    QPushButton* m_next;
    QPushButton* m_close;
};

// Opens the dialog for the window's TipOfTheDay when it is not 0 (start-up).
class MainWindow;
void ShowTipAtStart(MainWindow& window);

}  // namespace velmark
