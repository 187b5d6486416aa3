#pragma once
// What the help and tool commands start outside the program: web pages and files through the
// desktop's handler, the folder program as a process of its own. Tests replace both.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace velmark {

struct Launcher {
    // Opens a web page or a file with the program the desktop associates with it.
    std::function<bool(const QUrl& url)> openUrl;
    // Starts `program` with `arguments` detached from this program; `pid` receives its id.
    std::function<bool(const QString& program, const QStringList& arguments, qint64* pid)> startDetached;
};

// The process's launcher (the desktop and QProcess unless replaced).
Launcher& Launch();

// The maker's pages of the Help menu commands 1039, 1571 and 1572; empty for other commands.
QUrl WebPage(int command);

// A program that lives beside this one: its path there when it exists and may be run, else its
// bare name (found on PATH when started).
QString SiblingProgram(const QString& name);

}  // namespace velmark
