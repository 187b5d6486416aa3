/*
 * Runs the menu commands that change ignore rules and key attributes or key elements for the
 * element selected in the tree panes. Each command first clears the session's reload flag. It then
 * changes the rules, either directly or through a dialog run by Hooks().exec. Most commands end
 * with OfferReload, which asks the user to reload the loaded files only when the change set the
 * flag again. Ignore changes redraw both panes so the new marks show at once.
 */
#include "visual/dialogs/IgnoreCommands.h"

#include "engine/model/XMLNode.h"
#include "visual/dialogs/DialogSupport.h"
#include "visual/dialogs/IgnoreElementDialog.h"
#include "visual/dialogs/IgnoredElementsDialog.h"
#include "visual/dialogs/KeyAttributeDialog.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

namespace velmark {
namespace {

const QString kFullRulesText = QStringLiteral(
    "The list of ignored elements is full (2048 elements).\n\nRemove elements from the list before adding new ones.");
const QString kFullKeysText = QStringLiteral(
    "The list of key elements is full (12 elements).\n\nRemove a key element before adding a new one.");

XMLNode* Selected(MainWindow& window)
{
    // The document item itself can never be ignored or keyed, so it counts as no selection.
    XMLNode* node = window.Panes().CurrentNode();
    return node && !node->IsDocumentItem() ? node : nullptr;
}

void RedrawPanes(MainWindow& window)
{
    for (int side = 0; side < 2; ++side)
        window.Panes().Pane(side).viewport()->update();
}

bool AnyLoaded(MainWindow& window) { return window.Flow().Loaded(0) || window.Flow().Loaded(1); }

}  // namespace

void OfferReload(MainWindow& window)
{
    // Asks nothing when no file is loaded on either side, because there is nothing to reload.
    if (!window.Session().rules.ReloadNeeded() || !AnyLoaded(window))
        return;
    if (Hooks().askYesNo(&window, QString::fromLatin1(kReloadCaption), QString::fromLatin1(kReloadText)))
        window.Flow().ReloadCommand();
}

bool ToggleIgnore(Rules& rules, bool byFullName, XMLNode& element, bool particular)
{
    IgnoreRuleTable& table = rules.IgnoreRules();
    if (particular) {
        // The particular toggle only switches the mark on this one element. It never touches the
        // rule table, so it cannot fail.
        if (element.ignoreState == kCompared)
            element.ignoreState = kIgnoredAlone;
        else if (element.ignoreState == kIgnoredAlone || element.ignoreState == kIgnoredBelowMarked)
            ClearIgnoreMarks(element);
        return true;
    }
    if (element.ignoreState == kJustRuled || element.ignoreState == kIgnoredEntire) {
        // Removes the rule that covers the element. A rule added earlier is removed again by the
        // same command.
        table.RemoveRuleForElement(element);
        ClearIgnoreMarks(element);
    } else if (element.ignoreState == kCompared) {
        // A negative result means the table had no room. The element's state is left as it was,
        // and the caller reports the full list.
        if (table.AddRuleForElement(element, byFullName) < 0)
            return false;
        element.ignoreState = kJustRuled;
    }
    return true;
}

void IgnoreElementCommand(MainWindow& window, int command)
{
    const bool particular = command == cmd::kIgnoreParticular;
    XMLNode* element = Selected(window);
    if (!element)
        return;
    ShellSession& s = window.Session();
    // The flag is cleared before the change, so OfferReload only responds to what this command
    // itself changes.
    s.rules.SetReloadNeeded(false);
    bool full = false;
    if (!s.visual.DisplayConfirmation) {
        full = !ToggleIgnore(s.rules, s.visual.IgnoreElementsByFullName != 0, *element, particular);
    } else {
        // Recorded before the dialog runs, so that removing specified attributes also asks for a
        // reload.
        const bool specifiedBefore = (element->ignoreFlags & kIgnoreSpecifiedAttributes) != 0;
        IgnoreElementDialog dialog(OpenIgnoreForm(s.rules, *element, s.visual.IgnoreElementsByFullName != 0), &window);
        if (Hooks().exec(dialog) == QDialog::Accepted) {
            // -1 is passed for the row argument of ApplyIgnoreForm.
            full = ApplyIgnoreForm(s.rules, element, -1, dialog.Form()) == RuleResult::Full;
            // Only rules with specified attributes take effect after a reload; other ignore
            // changes show on the redrawn panes at once.
            if (specifiedBefore || (element->ignoreFlags & kIgnoreSpecifiedAttributes))
                s.rules.SetReloadNeeded(true);
        } else {
            s.rules.SetReloadNeeded(false);
        }
    }
    if (full)
        Hooks().inform(&window, QStringLiteral("Ignore Element"), kFullRulesText);
    RedrawPanes(window);
    OfferReload(window);
}

void IgnoredElementsCommand(MainWindow& window)
{
    window.Session().rules.SetReloadNeeded(false);
    IgnoredElementsDialog dialog(window.Session(), &window);
    Hooks().exec(dialog);
    RedrawPanes(window);
    OfferReload(window);
}

void KeyAttributeCommand(MainWindow& window)
{
    XMLNode* element = Selected(window);
    if (!element)
        return;
    ShellSession& s = window.Session();
    s.rules.SetReloadNeeded(false);
    // Attribute names are compared with or without case, following the session's XML option.
    KeyAttributeDialog dialog(OpenKeyAttributeForm(s.rules, *element, s.options.XMLAttributeCaseSensitive != 0),
                              &window);
    if (Hooks().exec(dialog) == QDialog::Accepted)
        ApplyKeyAttributeForm(s.rules, *element, dialog.Form());
    OfferReload(window);
}

void KeyElementCommand(MainWindow& window, int command)
{
    const bool reselect = command == cmd::kKeyElementSecond;
    XMLNode* element = Selected(window);
    // A key element needs a parent below the document item, so top-level elements are refused.
    if (!element || !element->parent || element->parent->IsDocumentItem())
        return;
    if (window.Session().rules.KeyElements().Toggle(*element, element->parent) == RuleResult::Full)
        Hooks().inform(&window, QStringLiteral("Key Element"), kFullKeysText);
    // 1081 updates only the pane that has focus; 1080 redraws both panes.
    if (reselect) {
        if (XMLTreeView* pane = window.Panes().CurrentPane())
            pane->viewport()->update();
    } else {
        RedrawPanes(window);
    }
}

}  // namespace velmark
