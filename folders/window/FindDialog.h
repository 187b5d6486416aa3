#pragma once
// The modeless search dialog of the result list: "Find what:", "Wrap around", the direction
// "Up"/"Down" (down preset), "Find Next", "Cancel" and a red message line.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmark {

class FindDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxTextLength = 259;

    explicit FindDialog(QWidget* parent = nullptr);

    QString Text() const;
    bool Wrap() const;
    bool Down() const;
    void SetMessage(const QString& text);
    QString Message() const;
    // For tests and for the window: the controls by what they are.
    QLineEdit* TextField() const { return m_text; }
    QCheckBox* WrapBox() const { return m_wrap; }
    QRadioButton* UpButton() const { return m_up; }
    QPushButton* FindNextButton() const { return m_findNext; }

signals:
    void findNext();

private:
    QLineEdit* m_text;
    QCheckBox* m_wrap;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
    QLabel* m_message;
};

}  // namespace velmark
