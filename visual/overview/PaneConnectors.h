#pragma once
// Connector marks in the splitter handle between the two panes (side by side, after a
// comparison): a line from each element shown in the left pane to its partner shown in the right
// one, where the two rows are not level, in the changed colour for a pair that differs.
#include <QObject>

#include <vector>

class QSplitter;

namespace velmark {

class TreePanes;

class PaneConnectors : public QObject {
    Q_OBJECT

public:
    // Paints over `splitter`'s handle between its two widgets, which hold the panes.
    PaneConnectors(TreePanes& panes, QSplitter& splitter);

    // The lines now due: left and right heights in the handle's coordinates, and whether the
    // pair differs.
    struct Line {
        int left;
        int right;
        bool changed;
    };
    std::vector<Line> Lines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Repaint();

    TreePanes& m_panes;
    QSplitter& m_splitter;
};

}  // namespace velmark
