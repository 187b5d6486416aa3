#pragma once
// Two panes over documents built from XML text, with the program's settings, rules and
// comparison, for the pane tests. Elements are found by a path of names, "root/list/i#2" being
// the second child named i.
#include "engine/compare/Comparison.h"
#include "engine/loader/Loader.h"
#include "engine/model/NameTable.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "platform/MessageOutput.h"
#include "settings/store/VisualSettings.h"
#include "visual/panes/Panes.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <string_view>

namespace velmark::testing {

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
        pane.ClearPane(false);
        pane.BeginLoad();
        RuleHooks hooks(rules);
        Loader loader(options, names, router);
        loader.SetHooks(&hooks);
        const LoadOutcome outcome = loader.LoadBuffer(xml, u"pane.xml", pane.Document());
        if (outcome != LoadOutcome::Loaded) {
            pane.ClearPane(true);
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

}  // namespace velmark::testing
