/*
 * Builds the About text as rich text and shows it in a modal information box. The text gives the
 * program's name and version, the Qt version found at run time, and the Xerces-C and ICU versions
 * built in.
 */
#include "visual/helptools/AboutBox.h"

#include <QMessageBox>
#include <QtGlobal>

#include <unicode/uversion.h>
#include <xercesc/util/XercesVersion.hpp>

namespace velmark {

QString AboutText()
{
    return QStringLiteral("<h3>Quarnel Pro (64-bit)</h3>"
                          "<p>Version 5.53 (553)</p>"
                          "<p>Compares XML documents element by element.</p>"
                          "<p>Uses Qt %1, Xerces-C %2 and ICU %3.</p>")
        .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(XERCES_FULLVERSIONDOT),
             QString::fromLatin1(U_ICU_VERSION));
}

void ShowAbout(QWidget* parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("About Quarnel Pro"));
    box.setTextFormat(Qt::RichText);
    box.setText(AboutText());
    box.setIcon(QMessageBox::Information);
    // exec blocks until the box is closed; the box lives on the stack and goes with this call.
    box.exec();
}

}  // namespace velmark
