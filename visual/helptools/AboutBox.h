#pragma once
// The About box: the program's name, its version and the libraries it uses.
#include <QString>

class QWidget;

namespace velmark {

QString AboutText();
void ShowAbout(QWidget* parent);

}  // namespace velmark
