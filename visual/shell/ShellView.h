#pragma once
// What the document commands need from the main window: the status bar, the file combo boxes,
// the check boxes, the Open dialog and the enabling of commands.
#include <QString>

namespace velmark {

class FileCombo;

class ShellView {
public:
    virtual ~ShellView() = default;

    // Status part 1 ("O#Loaded successfully").
    virtual void SetStatus(const QString& message) = 0;
    // The loading progress bar: 0 shows it at 0, -1 hides it, else a percentage.
    virtual void ShowProgress(int percent) = 0;
    virtual FileCombo& Combo(int side) = 0;
    virtual bool AutoLoadChecked() const = 0;
    virtual bool AutoCompareChecked() const = 0;
    // The Open dialog of a pane; `folder` is its initial folder (empty: none). Empty when
    // cancelled.
    virtual QString AskOpenFile(int side, const QString& folder) = 0;
    // A load starts: the selection commands are disabled, the compare and result commands
    // follow the panes' state.
    virtual void LoadStarting() = 0;
    // After every load attempt and comparison: the commands follow the panes' state.
    virtual void UpdateCommands() = 0;
    // Compare Files finished: the title names both files.
    virtual void ShowComparedTitle() = 0;
    // A job of the loading thread starts or the last one ended.
    virtual void SetBusy(bool busy) = 0;
};

}  // namespace velmark
