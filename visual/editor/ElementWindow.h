#pragma once
// The XML element window below the panes: the source text of both documents, one editor per
// pane of which one is shown, the two tab-like headers with the file names, "Save As", "Save",
// the "Editor" and "TreeView" synchronisation boxes and the close button. It follows the
// selection of the trees and can drive it, and saves an edited text in the file's own encoding,
// after which that pane is loaded again and both documents are compared again.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace velmark {

class MainWindow;
class SourceEditor;
class XMLTreeView;
struct AttributePair;
struct ColoringSource;
struct XMLNode;

class ElementWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window (hidden) and places it with the pane area into a vertical splitter that
    // becomes the main window's central widget.
    explicit ElementWindow(MainWindow& window);
    ~ElementWindow() override;

    bool IsOpen() const { return m_open; }
    // Command 569: opens the window for the selected element; closes it when it is open.
    void Toggle();
    // Opens for `node` of `pane` (the other pane's editor is prepared without an element).
    void Open(XMLTreeView& pane, const XMLNode* node);
    // Closes, first asking about unsaved changes; false when the user cancelled.
    bool Close();

    // Shows the editor of `side` and, with a node, selects its name there. `explicit` (a header
    // click) gives the editor the focus.
    enum class Focus { Keep, Take };  // whether the editor takes the keyboard focus
    void ShowEditor(int side, const XMLNode* node, Focus focus);
    int ActiveSide() const { return m_active; }
    SourceEditor& Editor(int side) { return *m_editors[side]; }

    // "Save": the active editor's text when it is modified. "Save As": asks for the name first.
    void Save();
    void SaveAs();

    // Asks about unsaved changes of `side` (-1: both) with Save, Discard and Cancel; false when
    // the user cancelled. Save writes the text (without reloading).
    bool ConfirmUnsaved(int side);

    // `editorSplitPercent`: the share of the pane area, 50 when open, 100 when closed.
    int SplitPercent() const { return m_splitPercent; }
    bool EditorFollowsTree() const;
    bool TreeFollowsEditor() const;
    QCheckBox* EditorBox() const { return m_editorBox; }
    QCheckBox* TreeViewBox() const { return m_treeBox; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* SaveAsButton() const { return m_saveAs; }
    QAbstractButton* Header(int side) const { return m_headers[side]; }
    QString HeaderText(int side) const;

    // Replaceable dialogs (tests): the Save As file name (empty: cancelled) and the question
    // about unsaved changes (QMessageBox::Save, Discard or Cancel).
    std::function<QString(const QString& folder)> askSavePath;
    std::function<int(const QString& file)> askUnsaved;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* BuildHeaderRow();
    void BuildEditors();
    ColoringSource ColoringFor(int side);
    void ConnectEditor(int side);
    void PlaceBelowPanes(QHBoxLayout* row);
    void FollowWindow();
    void Prepare(int side, const XMLNode* node);
    bool FillEditor(int side);
    bool WriteEditor(int side, const QString& path);
    // Loads the saved file into its pane and compares again; the editor's text stays when it
    // does not load.
    void ReloadSaved(int side, const QString& path);
    void OnNodeSelected(XMLTreeView* pane, const XMLNode* node);
    void OnLinkedNodeSelected(XMLTreeView* pane, const XMLNode* node);
    void OnEditorSelection(int side, int line);
    void OnLoadStarting();
    void OnIdle();
    void UpdateHeaders();
    void UpdateCommands();
    bool PanesSideBySide() const;

    MainWindow& m_window;
    QSplitter* m_outer = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::array<SourceEditor*, 2> m_editors{};
    std::array<QAbstractButton*, 2> m_headers{};
    std::array<bool, 2> m_stale{true, true};  // the editor must be filled again from its pane
    std::array<const XMLNode*, 2> m_synced{};  // element last synchronised with each editor
    std::array<const XMLNode*, 2> m_pending{}; // element to select once the editor is filled
    std::array<QString, 2> m_keepText;  // a file saved from the editor that its pane loads: the text stays
    QPushButton* m_save = nullptr;
    QPushButton* m_saveAs = nullptr;
    QCheckBox* m_editorBox = nullptr;
    QCheckBox* m_treeBox = nullptr;
    std::unique_ptr<AttributePair> m_pair;
    int m_active = 0;
    int m_splitPercent = 100;
    bool m_open = false;
    bool m_selectingTree = false;  // the editor itself selects an element in a tree
};

}  // namespace velmark
