#pragma once
// A main window for the shell tests: message boxes recorded instead of shown, its own store
// folder, no socket unless asked for, and helpers to wait for the loading thread and to type into
// a file box. Tests that make their own window take its settings environment from TestSetup.
#include "NodeCompare.h"
#include "platform/MessageOutput.h"
#include "visual/dialogs/DialogSupport.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/FileCombo.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace velmark::test {

inline QString Fixture(const char* name) { return QDir(QStringLiteral(VELMARK_FIXTURES)).filePath(QString::fromLatin1(name)); }

// The settings environment of a test window: the store in `store`, boxes to `boxes` (null: the
// program's real boxes), the socket for other programs opened only with `listen`, at
// `socketPath` when given.
inline ShellSetup TestSetup(const QTemporaryDir& store, MessageSink* boxes, bool listen = false,
                            const QString& socketPath = {})
{
    ShellSetup setup;
    setup.boxes = boxes;
    setup.storeFolder = store.path().toStdString();
    setup.listen = listen;
    setup.socketPath = socketPath;
    return setup;
}

// Types `text` into a file box and presses Enter.
inline void Enter(FileCombo& combo, const QString& text)
{
    combo.SetText(text);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
}

// The program's engine objects and settings without a window, for the dialog tests: a store
// folder of their own and the boxes recorded.
struct SessionFixture {
    QTemporaryDir folder;
    RecordingSink boxes;
    ShellSession session{boxes, folder.path().toStdString()};
};

struct ShellFixture {
    QTemporaryDir storeFolder;
    RecordingSink boxes;
    std::unique_ptr<MainWindow> window;

    explicit ShellFixture(bool listen = false, const QString& socketPath = {}) { Open(listen, socketPath); }

    void Open(bool listen = false, const QString& socketPath = {})
    {
        const ShellSetup setup = TestSetup(storeFolder, &boxes, listen, socketPath);
        // A dialog a command opens (the Options dialog asked for over the socket, for one) is
        // cancelled at once instead of waiting for a user; tests that drive one set their own.
        Hooks().exec = [](QDialog&) { return int(QDialog::Rejected); };
        window = std::make_unique<MainWindow>(setup);
        window->ShowAtStart();
    }

    DocumentFlow& Flow() { return window->Flow(); }
    ShellSession& Session() { return window->Session(); }

    // Lets posted requests (a combo box's Enter, a socket request) arrive, then waits until every
    // step of the window ran.
    [[nodiscard]] bool WaitIdle(int timeoutMs = 20000)
    {
        QTest::qWait(20);
        return QTest::qWaitFor([&] { return Flow().Idle(); }, timeoutMs);
    }

    // The captions of the boxes shown so far.
    QStringList Captions() const
    {
        QStringList out;
        for (const Message& m : boxes.Messages())
            out << QString::fromStdU16String(m.caption);
        return out;
    }
};

}  // namespace velmark::test

