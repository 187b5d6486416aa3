#pragma once
// The text editor of one pane in the element window: the pane's file as text, filled in chunks
// so that a large file never freezes the window, a line map from every line to the element that
// starts on it (or the last one before it), lazy colouring of the visible lines only (a line is
// never coloured twice until its text or the comparison changes), and the user's modifications.
#include "visual/editor/SourceColoring.h"
#include "visual/editor/SourceText.h"
#include "visual/editor/SourceView.h"

#include <QFile>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

namespace velmark {

class SourceEditor : public SourceView {
    Q_OBJECT

public:
    SourceEditor(int side, QWidget* parent = nullptr);
    ~SourceEditor() override;

    int Side() const { return m_side; }

    // Empties the editor and forgets the document (its elements are about to go) and the file.
    void Forget();
    // Forgets the document's elements (they are about to go) but keeps the text, its file name
    // and the undo steps: the user's text stays when the file it was saved to does not load.
    void Detach();
    // Starts filling the editor from `path` for `document` (the pane's loaded document). Small
    // files are read at once; larger ones in chunks from the event loop (Filled() tells when
    // done, `filled` is emitted). False, with the error number in `error`, when the file cannot
    // be opened.
    bool Fill(const QString& path, const XMLTree& document, int& error);
    bool Filled() const { return m_filled; }
    // The file held bytes its encoding could not read: the text is shown but not edited, as
    // saving it would not give the file back.
    bool Unreadable() const { return m_unreadable; }
    // The editor holds the text of a document (filled or filling).
    bool HasDocument() const { return m_document != nullptr; }
    const XMLTree* Document() const { return m_document; }

    QString Path() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }
    const SourceFormat& Format() const { return m_format; }
    std::u16string Text() const;

    // The user changed the text since it was filled or saved.
    bool Modified() const { return m_modified; }
    void SetModified(bool modified);

    // After elements were removed from the document: the line map is built again.
    void RebuildLineMap() { BuildLineMap(); }
    // The element of a line (line map), null when none starts on or before it.
    const XMLNode* ElementAtLine(int line) const;
    // Selects the element's name in its start tag; scrolls only when its line is above the first
    // visible line or more than 5 lines below it, so that it becomes the second visible line.
    void SelectElement(const XMLNode& node);

    // How elements are marked; set once by the window.
    void SetColoringSource(ColoringSource source) { m_source = std::move(source); }
    // Colouring is allowed (no job of the loading thread rewrites the marks).
    void SetColoringAllowed(bool allowed);
    // Forgets every colour (after a comparison) and colours the visible lines again.
    void ResetColoring();
    // Colours the visible lines that are not coloured yet.
    void ColorVisible();
    int ColoredLineCount() const { return static_cast<int>(m_lineLooks.size()); }
    // The look (SourceToken and kDifferenceBit) of a character of a coloured line; -1 when the
    // line is not coloured.
    int LookAt(int line, int column) const;

signals:
    void filled();
    void modifiedChanged(bool modified);
    // The user made a non-empty selection starting on `line`.
    void selectionMade(int line);
    void helpRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    const std::vector<uint8_t>* LineLooks(int line) const override;
    void Edited(int line, int removedLines, int addedLines) override;
    void SelectionChanged() override;
    void ViewMoved() override;

private:
    void FillStep();
    void MapStep();
    void FinishFill();
    void BuildLineMap();
    // Lines on which no element starts take the last element before them.
    void FillLineMapGaps();
    void ScheduleColoring();
    // The "<" of the element's start tag: at or after its recorded position (the parser's
    // position before the tag), within a few lines. False when it is not found.
    bool FindStartTag(const XMLNode& node, int& line, int& column) const;
    void ApplyLooks(int firstLine, std::vector<std::vector<uint8_t>> looks);

    int m_side;
    QString m_path;
    SourceFormat m_format;
    const XMLTree* m_document = nullptr;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<SourceDecoder> m_decoder;
    std::u16string m_carry;  // a carriage return held back for the next chunk
    const XMLNode* m_mapNext = nullptr;  // the next element for the line map being built
    bool m_mapping = false;
    QTimer m_step;  // the next step of filling
    bool m_firstChunk = true;
    bool m_filled = false;
    bool m_unreadable = false;
    bool m_modified = false;
    bool m_selecting = false;
    bool m_coloringAllowed = true;
    bool m_coloringScheduled = false;
    std::vector<const XMLNode*> m_lineMap;
    std::map<int, std::vector<uint8_t>> m_lineLooks;  // the coloured lines only
    ColoringSource m_source;
};

}  // namespace velmark
