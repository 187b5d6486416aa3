#pragma once
// Two panes over documents built from XML text, with the program's settings, rules and
// comparison, for the pane tests. Elements are found by a path of names, "root/list/i#2" being
// the second child named i. Also what the pane tests share around it: a long list for the row
// tables, a pane shown in a window, and a look at the pixels.
#include "engine/compare/Comparison.h"
#include "engine/loader/Loader.h"
#include "engine/model/NameTable.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "platform/MessageOutput.h"
#include "settings/store/VisualSettings.h"
#include "visual/panes/Panes.h"
#include "NodeCompare.h"

#include <QColor>
#include <QHBoxLayout>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>

namespace velmark::test {

struct PaneFixture {
    CompareOptions options;
    NameTable names;
    Rules rules{names, options};
    Comparison comparison{options, rules};
    VisualSettings visual;
    RecordingSink sink;
    MessageRouter router{&sink};
    std::unique_ptr<TreePanes> panes;

    PaneFixture()
    {
        router.SetConsoleOutput(false);
        panes = std::make_unique<TreePanes>(PaneEnvironment{&options, &rules, &comparison, &visual});
    }

    // Loads `xml` into pane `side` the way the program does.
    bool Load(int side, std::string_view xml)
    {
        XMLTreeView& pane = panes->Pane(side);
        panes->SetCompared(false);
        pane.ClearPane(XMLTreeView::Clearing::IfLoaded);
        pane.BeginLoad();
        RuleHooks hooks(rules);
        Loader loader(options, names, router);
        loader.SetHooks(&hooks);
        const LoadOutcome outcome = loader.LoadBuffer(xml, u"pane.xml", pane.Document());
        if (outcome != LoadOutcome::Loaded) {
            pane.ClearPane(XMLTreeView::Clearing::Always);
            return false;
        }
        pane.FinishLoad();
        return true;
    }

    bool LoadPair(std::string_view left, std::string_view right) { return Load(0, left) && Load(1, right); }

    void Compare()
    {
        panes->SetCompared(false);
        comparison.CompareDocuments(panes->Left().Document().root, panes->Right().Document().root);
        panes->SetCompared(true);
    }

    // Loads the pair, ignores the elements `ignoredRule` names, takes `keyElements` (when given)
    // and compares: where most pane tests start. False when a document does not load.
    bool LoadAndCompare(std::string_view left, std::string_view right, std::u16string_view ignoredRule = u"ign",
                        std::u16string_view keyElements = {})
    {
        if (!LoadPair(left, right))
            return false;
        rules.IgnoreRules().AddRuleFromText(ignoredRule);
        if (!keyElements.empty())
            rules.KeyElements().AddFromText(keyElements);
        Compare();
        return true;
    }

    XMLNode* Find(int side, const QString& path) const
    {
        XMLNode* node = nullptr;
        for (const QString& step : path.split(u'/')) {
            const QStringList parts = step.split(u'#');
            int wanted = parts.size() > 1 ? parts[1].toInt() : 1;
            XMLNode* next = node ? node->firstChild : panes->Pane(side).Document().root;
            for (; next; next = next->nextSibling) {
                if (QString::fromUtf16(next->NameForm().data(), next->NameForm().size()) == parts[0] && --wanted == 0)
                    break;
            }
            if (!next)
                return nullptr;
            node = next;
        }
        return node;
    }

    // The element names of a pane in document order, "/"-joined paths, e.g. "root/chg".
    QStringList Paths(int side) const
    {
        QStringList out;
        Collect(panes->Pane(side).Document().root, QString(), out);
        return out;
    }

private:
    static void Collect(const XMLNode* first, const QString& prefix, QStringList& out)
    {
        for (const XMLNode* n = first; n; n = n->nextSibling) {
            const QString path = prefix + QString::fromUtf16(n->NameForm().data(), n->NameForm().size());
            out << path;
            Collect(n->firstChild, path + u'/', out);
        }
    }
};

// "<list>" of 40 items "<i>N</i>", long enough for the model's row tables; on the right item 20
// reads 2000.
inline std::string NumberList(bool right)
{
    std::string out = "<list>";
    for (int i = 1; i <= 40; ++i)
        out += "<i>" + std::to_string(right && i == 20 ? 2000 : i) + "</i>";
    return out + "</list>";
}

// One pane shown alone in a window of `size` (with the style's margins around the pane, or
// `margin` pixels); the pane goes back to its owner at the end.
struct ShownPane {
    QWidget widget;
    ShownPane(XMLTreeView& pane, QSize size, int margin = -1)
    {
        auto* layout = new QHBoxLayout(&widget);
        if (margin >= 0)
            layout->setContentsMargins(margin, margin, margin, margin);
        layout->addWidget(&pane);
        widget.resize(size);
        widget.show();
    }
    ~ShownPane() { widget.findChild<XMLTreeView*>()->setParent(nullptr); }
};

// Whether any pixel of `area` (device pixels) in `image` has `color`.
inline bool ImageShows(const QImage& image, const QRect& area, const QColor& color)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

}  // namespace velmark::test
