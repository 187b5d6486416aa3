// The ignore and key dialogs: what the forms read from the rules and write back, the list
// dialog's removals and editing, the key attribute, and the commands with their reload question.
#include "ShellFixture.h"

#include "engine/model/XMLNode.h"
#include "tests/engine/TestUtil.h"
#include "visual/dialogs/ControlIds.h"
#include "visual/dialogs/DialogSupport.h"
#include "visual/dialogs/IgnoreCommands.h"
#include "visual/dialogs/IgnoreElementDialog.h"
#include "visual/dialogs/IgnoreElementForm.h"
#include "visual/dialogs/IgnoredElementsDialog.h"
#include "visual/dialogs/KeyAttributeDialog.h"
#include "visual/help/Help.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/ShellSession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace velmark;
using velmark::test::Fixture;
using velmark::test::LoadFromString;
using velmark::test::SharedNames;
using velmark::test::SessionFixture;
using velmark::test::ShellFixture;

namespace {

// The tests rely on this layout: book is the root's first child, with attributes id, lang and ver
// in that order and a title child. shelf is the root's last child, with no attributes or children.
constexpr char kDoc[] = R"(<catalog><book id="1" lang="en" ver="3"><title>A</title></book><shelf/></catalog>)";

// A document and rule lists over the names the loader uses.
struct Doc {
    // Declared before rules because members are built in declaration order and rules is
    // constructed from options. Reordering would hand rules an object not yet constructed.
    CompareOptions options;
    // Built over the loader's shared names so that names in rule text resolve to the same ids as
    // names in the loaded tree.
    Rules rules{SharedNames(), options};
    std::unique_ptr<XMLTree> tree = LoadFromString(kDoc);

    // Both accessors dereference without checks, so they depend on kDoc giving the root at least
    // one child.
    XMLNode& Book() { return *tree->root->firstChild; }
    XMLNode& Shelf() { return *tree->root->lastChild; }
};

// Converts to QString so QCOMPARE can print both sides when a check fails.
QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

}  // namespace

// Each private slot is a Qt Test function. A _data slot fills rows that the slot of the same name
// then runs once per row.
class IgnoreDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row. The hooks set by tests capture locals by
    // reference, so they are reset before those locals go out of scope.
    void cleanup() { ResetHooks(); }
    void formShowsTheRuleOrTheMarks_data();
    void formShowsTheRuleOrTheMarks();
    void conditionOperatorsRoundTrip_data();
    void conditionOperatorsRoundTrip();
    void valueAndNamesAreCutAtCharacters();
    void specifiedAttributesAndUnchecking();
    void toggleWithoutConfirmation();
    void fullListRefusesANewRule();
    void removingSelectedRulesKeepsTheOthers();
    void editingRule300OpensThatRule();
    void removeAllEmptiesBothLists();
    void keyAttributeForAnotherElement();
    void dialogRoundTripsTheForm();
    void cancelDropsCommonListEdits();
    void reloadQuestionAfterSpecifiedAttributes();
    void keyElementTogglesAndRefusesThe13th();
    void centerOverParent_data();
    void centerOverParent();
};

// When a rule matches, it decides the name choice and kind whatever the setting: the short-name
// rule with the full-name setting still gives kByShortName. Marks on the element without a rule
// give kOnlySelected, and with neither the choice follows the setting.
void IgnoreDialogsTest::formShowsTheRuleOrTheMarks_data()
{
    QTest::addColumn<QString>("rule");  // an "IgnoreElement=" value, or empty
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("byFullSetting");
    QTest::addColumn<bool>("ignored");
    QTest::addColumn<int>("nameChoice");
    QTest::addColumn<int>("kind");

    const int byShort = IgnoreElementForm::kByShortName;
    const int byFull = IgnoreElementForm::kByFullName;
    const int onlySelected = IgnoreElementForm::kOnlySelected;
    QTest::newRow("not ignored, full names by setting") << "" << 0 << 0 << true << false << byFull << 0;
    QTest::newRow("not ignored, short names by setting") << "" << 0 << 0 << false << false << byShort << 0;
    // The number after the name in the rule text comes back as the form's kind: 2 here, 1 in the
    // next row.
    QTest::newRow("rule by full name") << "catalog>book 2" << 0 << 0 << false << true << byFull << 2;
    QTest::newRow("rule by short name") << "book 1" << 0 << 0 << true << true << byShort << 1;
    // State 3 with no flags, and flags 1|8 with state 0, both count as ignored, giving kinds 0 and
    // 1.
    QTest::newRow("ignored alone, whole element") << "" << 3 << 0 << true << true << onlySelected << 0;
    QTest::newRow("ignored alone, content") << "" << 0 << (1 | 8) << true << true << onlySelected << 1;
}

// Opens the form for book after seeding a rule or marks and checks what it shows. It then applies
// the form unchanged to check that OK alone changes nothing.
void IgnoreDialogsTest::formShowsTheRuleOrTheMarks()
{
    QFETCH(QString, rule);
    QFETCH(int, state);
    QFETCH(int, flags);
    QFETCH(bool, byFullSetting);
    Doc d;
    if (!rule.isEmpty())
        QVERIFY(Succeeded(d.rules.IgnoreRules().AddRuleFromText(rule.toStdU16String())));
    // The columns are int, so they are narrowed to the uint8_t mark fields.
    d.Book().ignoreState = static_cast<uint8_t>(state);
    d.Book().ignoreFlags = static_cast<uint8_t>(flags);
    const IgnoreElementForm f = OpenIgnoreForm(d.rules, d.Book(), byFullSetting);
    // The title uses the element's short name even in the full-name rule row.
    QCOMPARE(Q(f.title), QStringLiteral("Ignore Element: book"));
    QTEST(f.ignored, "ignored");
    QTEST(f.nameChoice, "nameChoice");
    QTEST(int(f.kind), "kind");
    QCOMPARE(f.attributes, (std::vector<std::u16string>{u"id", u"lang", u"ver"}));

    // OK without changes leaves the element and the list as they were.
    const size_t rules = d.rules.IgnoreRules().Count();
    // Only the low four flag bits are captured and compared, so bits above them are outside this
    // check.
    const uint8_t before[] = {d.Book().ignoreState, uint8_t(d.Book().ignoreFlags & 0x0F)};
    if (f.ignored) {
        ApplyIgnoreForm(d.rules, &d.Book(), -1, f);
        QCOMPARE(d.rules.IgnoreRules().Count(), rules);
        // Marks are compared only for kOnlySelected rows; for rule rows the check is the unchanged
        // rule count.
        if (f.nameChoice == IgnoreElementForm::kOnlySelected) {
            QCOMPARE(d.Book().ignoreState, before[0]);
            QCOMPARE(uint8_t(d.Book().ignoreFlags & 0x0F), before[1]);
        }
    }
}

// item is the operator's position in the combo and stored is the code kept in the rule. Unticking
// case sensitivity moves equals from 3 to 5 and contains from 4 to 6. A length comparison keeps
// its code whatever the box says.
void IgnoreDialogsTest::conditionOperatorsRoundTrip_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("stored");
    QTest::newRow("length equals") << 0 << true << 0;
    QTest::newRow("length greater: the box does not count") << 2 << false << 2;
    QTest::newRow("equals") << 3 << true << 3;
    QTest::newRow("equals ignoring case") << 3 << false << 5;
    QTest::newRow("contains ignoring case") << 4 << false << 6;
}

// Applies a content rule whose condition tests lang against "e n". It then reopens the form and
// checks that the operator and case box are recovered from the stored code.
void IgnoreDialogsTest::conditionOperatorsRoundTrip()
{
    QFETCH(int, item);
    QFETCH(bool, caseSensitive);
    QFETCH(int, stored);
    Doc d;
    IgnoreElementForm f = OpenIgnoreForm(d.rules, d.Book(), true);
    f.ignored = true;
    f.kind = IgnoreRule::kContent;
    f.condition = true;
    f.testedIndex = 2;  // "lang"
    f.operatorItem = item;
    f.caseSensitive = caseSensitive;
    // The space is dropped on storing, so the rule keeps "en".
    f.value = u"e n";
    QCOMPARE(ApplyIgnoreForm(d.rules, &d.Book(), -1, f), RuleResult::Done);
    const IgnoreRule& rule = d.rules.IgnoreRules().At(0);
    QVERIFY(rule.condition);
    QCOMPARE(int(rule.condition->operatorCode), stored);
    QCOMPARE(Q(rule.condition->targetName), QStringLiteral("lang"));
    QCOMPARE(Q(rule.condition->value), QStringLiteral("en"));
    QVERIFY(d.rules.ReloadNeeded());

    const IgnoreElementForm again = OpenIgnoreForm(d.rules, d.Book(), true);
    QVERIFY(again.condition);
    // This is the mapping in reverse: codes 5 and above lose 2, so 6 reopens as item 4 unticked.
    // Codes below 5 reopen ticked, so the length-greater row, applied unticked, reopens with the
    // box ticked.
    QCOMPARE(again.operatorItem, stored >= 5 ? stored - 2 : stored);
    QCOMPARE(again.caseSensitive, stored < 5);
    QCOMPARE(again.testedIndex, 2);

    // The same condition again is no change.
    d.rules.SetReloadNeeded(false);
    ApplyIgnoreForm(d.rules, &d.Book(), -1, again);
    QVERIFY(!d.rules.ReloadNeeded());
}

// Values are cut to 31 UTF-16 units without splitting a surrogate pair. 30 x plus a pair is 32
// units; the pair would end past the limit, so it is dropped whole, leaving 30 units. 29 x plus a
// pair is exactly 31 units, so the pair stays and only z is dropped.
void IgnoreDialogsTest::valueAndNamesAreCutAtCharacters()
{
    struct Case {
        const char* why;
        std::u16string value;
        std::u16string want;
    };
    const std::u16string thirty(30, u'x');
    const Case cases[] = {
        {"40 characters become 31", std::u16string(40, u'v'), std::u16string(31, u'v')},
        {"a pair across the limit is left out whole", thirty + u"\U0001F600z", thirty},
        {"a pair inside the limit stays", std::u16string(29, u'x') + u"\U0001F600z", std::u16string(29, u'x') + u"\U0001F600"},
    };
    for (const Case& c : cases) {
        // A fresh Doc per case keeps the new rule at index 0.
        Doc d;
        IgnoreElementForm f = OpenIgnoreForm(d.rules, d.Book(), true);
        f.ignored = true;
        f.condition = true;
        f.value = c.value;
        ApplyIgnoreForm(d.rules, &d.Book(), -1, f);
        QVERIFY2(d.rules.IgnoreRules().At(0).condition, c.why);
        QVERIFY2(d.rules.IgnoreRules().At(0).condition->value == c.want, c.why);
    }
    // The common attribute text is cut at a whole name.
    std::vector<std::u16string> names(500, u"abcde");
    const std::u16string joined = JoinNames(names, IgnoreElementForm::kMaxCommonText);
    QVERIFY(joined.size() <= IgnoreElementForm::kMaxCommonText);
    QCOMPARE(joined.size() % 6, size_t(5));
}

// With the short-name setting, choosing id and ver writes a short-name rule listing "id ver". It
// also sets book's low flag bits to 4, leaves its state at 0 and asks for a reload.
void IgnoreDialogsTest::specifiedAttributesAndUnchecking()
{
    Doc d;
    IgnoreElementForm f = OpenIgnoreForm(d.rules, d.Book(), false);
    f.ignored = true;
    f.kind = IgnoreRule::kSpecifiedAttributes;
    f.attributeSelected = {true, false, true};
    QCOMPARE(ApplyIgnoreForm(d.rules, &d.Book(), -1, f), RuleResult::Done);
    const IgnoreRule& rule = d.rules.IgnoreRules().At(0);
    QVERIFY(!rule.ByFullName());
    QCOMPARE(Q(rule.attributeNames), QStringLiteral("id ver"));
    QCOMPARE(int(d.Book().ignoreFlags & 0x0F), 4);
    QCOMPARE(int(d.Book().ignoreState), 0);
    QVERIFY(d.rules.ReloadNeeded());

    // Reopened: the listed names are selected; a listed name the element lacks is added.
    d.rules.IgnoreRules().SetAttributes(d.rules.IgnoreRules().At(0), u"id ver gone");
    const IgnoreElementForm again = OpenIgnoreForm(d.rules, d.Book(), false);
    QCOMPARE(again.attributes, (std::vector<std::u16string>{u"id", u"lang", u"ver", u"gone"}));
    QCOMPARE(again.attributeSelected, (std::vector<bool>{true, false, true, true}));

    // Unchecked: the rule goes and the marks are cleared.
    IgnoreElementForm off = again;
    off.ignored = false;
    d.Book().firstChild->ignoreState = kIgnoredEntire;
    ApplyIgnoreForm(d.rules, &d.Book(), -1, off);
    QCOMPARE(d.rules.IgnoreRules().Count(), size_t(0));
    QCOMPARE(int(d.Book().ignoreFlags), 0);
    QCOMPARE(int(d.Book().firstChild->ignoreState), 0);
}

// With the last argument true, the toggle only marks the element alone and adds no rule. With
// false, it adds a rule named by the full path and marks the element kJustRuled. A second toggle
// undoes either one.
void IgnoreDialogsTest::toggleWithoutConfirmation()
{
    Doc d;
    XMLNode& e = d.Shelf();
    QVERIFY(ToggleIgnore(d.rules, true, e, true));
    QCOMPARE(int(e.ignoreState), int(kIgnoredAlone));
    QVERIFY(ToggleIgnore(d.rules, true, e, true));
    QCOMPARE(int(e.ignoreState), 0);
    QCOMPARE(d.rules.IgnoreRules().Count(), size_t(0));

    QVERIFY(ToggleIgnore(d.rules, true, e, false));
    QCOMPARE(int(e.ignoreState), int(kJustRuled));
    QCOMPARE(Q(d.rules.IgnoreRules().At(0).displayName), QStringLiteral("catalog>shelf"));
    QVERIFY(ToggleIgnore(d.rules, true, e, false));
    QCOMPARE(d.rules.IgnoreRules().Count(), size_t(0));
    QCOMPARE(int(e.ignoreState), 0);
}

// Fills the table with r0, r1 and so on; the last name being r2047 fixes kMaxRules at 2048. A full
// table refuses the form with RuleResult::Full, leaving book's flags and the common list untouched
// although the form names id as common. The toggle refuses too.
void IgnoreDialogsTest::fullListRefusesANewRule()
{
    Doc d;
    IgnoreRuleTable& table = d.rules.IgnoreRules();
    for (size_t i = 0; i < IgnoreRuleTable::kMaxRules; ++i)
        QVERIFY(Succeeded(table.AddRuleFromText(u"r" + QString::number(i).toStdU16String())));
    IgnoreElementForm f = OpenIgnoreForm(d.rules, d.Book(), true);
    f.ignored = true;
    f.kind = IgnoreRule::kContent;
    f.common = {u"id"};
    QCOMPARE(ApplyIgnoreForm(d.rules, &d.Book(), -1, f), RuleResult::Full);
    QCOMPARE(table.Count(), IgnoreRuleTable::kMaxRules);
    QCOMPARE(int(d.Book().ignoreFlags), 0);
    QCOMPARE(int(table.CommonIgnored().attributeCount), 0);
    QCOMPARE(Q(table.At(IgnoreRuleTable::kMaxRules - 1).displayName), QStringLiteral("r2047"));
    QVERIFY(!ToggleIgnore(d.rules, true, d.Book(), false));
    QCOMPARE(int(d.Book().ignoreState), 0);
}

// Removes indexes 3 and 1, that is d and b. Sorting the survivors keeps the check independent of
// the order the table leaves them in.
void IgnoreDialogsTest::removingSelectedRulesKeepsTheOthers()
{
    Doc d;
    for (const char16_t* name : {u"a", u"b", u"c", u"d"})
        d.rules.IgnoreRules().AddRuleFromText(name);
    RemoveRulesAt(d.rules.IgnoreRules(), {3, 1});
    QCOMPARE(d.rules.IgnoreRules().Count(), size_t(2));
    QStringList left;
    for (size_t i = 0; i < 2; ++i)
        left << Q(d.rules.IgnoreRules().At(i).displayName);
    left.sort();
    QCOMPARE(left, (QStringList{"a", "c"}));
}

// Of two selected rows, 299 and 350, the edit opens only 299. The hook records the dialog title,
// ticks the radio after kFirstKind and accepts. Only rule 299 changes kind, and the list keeps all
// 400 rows.
void IgnoreDialogsTest::editingRule300OpensThatRule()
{
    SessionFixture f;
    ShellSession& session = f.session;
    for (int i = 0; i < 400; ++i)
        session.rules.IgnoreRules().AddRuleFromText(u"e" + QString::number(i).toStdU16String());
    IgnoredElementsDialog dialog(session);
    auto* list = Control<QListWidget>(&dialog, ctl::kRules);
    QCOMPARE(list->count(), 400);
    list->item(299)->setSelected(true);
    list->item(350)->setSelected(true);
    QString title;
    Hooks().exec = [&title](QDialog& d) {
        title = d.windowTitle();
        Control<QRadioButton>(&d, ctl::kFirstKind + 1)->setChecked(true);
        // Returning Accepted makes the edit dialog's choice apply to the rule.
        return int(QDialog::Accepted);
    };
    Control<QPushButton>(&dialog, ctl::kEditRule)->click();
    QCOMPARE(title, QStringLiteral("Ignore Element: e299"));
    QCOMPARE(int(session.rules.IgnoreRules().At(299).kind), 1);
    QCOMPARE(int(session.rules.IgnoreRules().At(350).kind), 0);
    QCOMPARE(list->count(), 400);

    // The list dialog's help button opens its own topic, different from the edit dialog's.
    Control<QPushButton>(&dialog, ctl::kHelp)->click();
    QCOMPARE(LastHelpTopic(), QStringLiteral("htm/list.htm"));
}

// The common text "id guid" shows as two rows, one per space-separated name. Remove All empties
// both lists in the dialog and in the table without the dialog being accepted.
void IgnoreDialogsTest::removeAllEmptiesBothLists()
{
    SessionFixture f;
    ShellSession& session = f.session;
    IgnoreRuleTable& table = session.rules.IgnoreRules();
    table.AddRuleFromText(u"a");
    table.SetAttributes(table.CommonIgnored(), u"id guid");
    IgnoredElementsDialog dialog(session);
    QCOMPARE(Control<QListWidget>(&dialog, ctl::kCommon)->count(), 2);
    Control<QPushButton>(&dialog, ctl::kRemoveAll)->click();
    QCOMPARE(Control<QListWidget>(&dialog, ctl::kRules)->count(), 0);
    QCOMPARE(Control<QListWidget>(&dialog, ctl::kCommon)->count(), 0);
    QCOMPARE(table.Count(), size_t(0));
    QCOMPARE(int(table.CommonIgnored().attributeCount), 0);
}

void IgnoreDialogsTest::keyAttributeForAnotherElement()
{
    Doc d;
    d.rules.KeyAttribute().SetFromElement(d.Book(), u"lang");
    KeyAttributeForm own = OpenKeyAttributeForm(d.rules, d.Book(), true);
    QVERIFY(own.keyAttribute);
    // selected is the index of lang among id, lang and ver.
    QCOMPARE(own.selected, 1);
    // Set beforehand, so the check shows that applying an unchanged definition leaves the flag
    // false, not merely unset by this call.
    d.rules.SetReloadNeeded(true);
    ApplyKeyAttributeForm(d.rules, d.Book(), own);
    QVERIFY(!d.rules.ReloadNeeded());  // the same definition again

    // shelf has no attributes, so its form is unticked with nothing selected. Ticking the box and
    // applying with no attribute chosen leaves no key attribute (nameId -1). The definition on
    // book is gone, so a reload is needed.
    KeyAttributeForm other = OpenKeyAttributeForm(d.rules, d.Shelf(), true);
    QVERIFY(!other.keyAttribute);
    QCOMPARE(other.selected, -1);
    KeyAttributeDialog dialog(other);
    Control<QCheckBox>(&dialog, ctl::kKeyAttribute)->setChecked(true);
    ApplyKeyAttributeForm(d.rules, d.Shelf(), dialog.Form());
    QVERIFY(!d.rules.KeyAttribute().IsSet());
    QCOMPARE(d.rules.KeyAttribute().nameId, -1);
    QVERIFY(d.rules.ReloadNeeded());
}

// The rule gives the full path, kind 5 and attribute lang, and the condition tests gone, which
// book lacks. The dialog still offers gone in the tested combo and shows equals with case
// unticked. Form() reports that as item 3, matching the mapping in conditionOperatorsRoundTrip.
void IgnoreDialogsTest::dialogRoundTripsTheForm()
{
    Doc d;
    d.rules.IgnoreRules().AddRuleFromText(u"catalog>book 5 lang");
    d.rules.IgnoreRules().SetConditionFromText(u"gone 1 5 1 abc");
    const IgnoreElementForm opened = OpenIgnoreForm(d.rules, d.Book(), true);
    IgnoreElementDialog dialog(opened);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ignore Element: book"));
    QVERIFY(Control<QRadioButton>(&dialog, ctl::kFirstKind + 5)->isChecked());
    // The kByFullName constant also serves as the control id of the full-name radio.
    QVERIFY(Control<QRadioButton>(&dialog, IgnoreElementForm::kByFullName)->isChecked());
    QVERIFY(!Control<QCheckBox>(&dialog, ctl::kCaseSensitive)->isChecked());
    QCOMPARE(Control<QComboBox>(&dialog, ctl::kOperator)->currentText(), QStringLiteral("equals"));
    QCOMPARE(Control<QComboBox>(&dialog, ctl::kTested)->currentText(), QStringLiteral("gone"));
    // The value field is enabled while the box is ticked; the checks after unticking show it
    // greyed along with the kinds and the condition.
    QVERIFY(Control<QWidget>(&dialog, ctl::kValue)->isEnabled());
    const IgnoreElementForm back = dialog.Form();
    QCOMPARE(back.kind, opened.kind);
    QCOMPARE(back.attributeSelected, opened.attributeSelected);
    QCOMPARE(back.testedIndex, opened.testedIndex);
    QCOMPARE(back.operatorItem, 3);

    // Unticking "Ignore Element" greys the radios and the condition.
    Control<QCheckBox>(&dialog, ctl::kIgnore)->setChecked(false);
    QVERIFY(!Control<QWidget>(&dialog, ctl::kFirstKind)->isEnabled());
    QVERIFY(!Control<QWidget>(&dialog, ctl::kCondition)->isEnabled());
    QVERIFY(!Control<QWidget>(&dialog, ctl::kValue)->isEnabled());
    // The dialog must be shown and active before the F1 key event reaches it.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(LastHelpTopic(), QStringLiteral("htm/igndlg.htm"));
}

// The hook selects the first attribute, adds it to the common list and cancels once that list has
// one row. runs being 1 shows the dialog ran once. After Cancel, neither list nor the reload flag
// has changed, so the common edit lived only in the dialog.
void IgnoreDialogsTest::cancelDropsCommonListEdits()
{
    ShellFixture f;
    f.Flow().StartWithFiles(Fixture("shell-left.xml"), Fixture("shell-right.xml"));
    QVERIFY(f.WaitIdle());
    XMLNode* book = f.window->Panes().Left().Document().root->firstChild;
    f.window->Panes().Left().SelectElement(book);
    QCOMPARE(f.window->Panes().CurrentNode(), book);
    int runs = 0;
    Hooks().exec = [&runs](QDialog& d) {
        ++runs;
        auto* attributes = Control<QListWidget>(&d, ctl::kAttributes);
        attributes->item(0)->setSelected(true);
        Control<QPushButton>(&d, ctl::kAddCommon)->click();
        return Control<QListWidget>(&d, ctl::kCommon)->count() == 1 ? int(QDialog::Rejected) : -1;
    };
    f.window->Action(cmd::kIgnoreElements)->trigger();
    QCOMPARE(runs, 1);
    QCOMPARE(int(f.Session().rules.IgnoreRules().CommonIgnored().attributeCount), 0);
    QCOMPARE(f.Session().rules.IgnoreRules().Count(), size_t(0));
    QVERIFY(!f.Session().rules.ReloadNeeded());
}

// The hook ticks ignore, picks the radio at kFirstKind + 4 and the first attribute, then accepts.
// Answering yes to the reload question reloads and compares. The reloaded element then carries
// flag bits 4 from the rule, the value the in-memory apply gave in
// specifiedAttributesAndUnchecking.
void IgnoreDialogsTest::reloadQuestionAfterSpecifiedAttributes()
{
    ShellFixture f;
    f.Flow().StartWithFiles(Fixture("shell-left.xml"), Fixture("shell-right.xml"));
    QVERIFY(f.WaitIdle());
    XMLNode* book = f.window->Panes().Left().Document().root->firstChild;
    f.window->Panes().Left().SelectElement(book);
    Hooks().exec = [](QDialog& d) {
        Control<QCheckBox>(&d, ctl::kIgnore)->setChecked(true);
        Control<QRadioButton>(&d, ctl::kFirstKind + 4)->setChecked(true);
        Control<QListWidget>(&d, ctl::kAttributes)->item(0)->setSelected(true);
        return int(QDialog::Accepted);
    };
    QStringList asked;
    Hooks().askYesNo = [&asked](QWidget*, const QString& caption, const QString& text) {
        asked << caption << text;
        return true;
    };
    f.window->Action(cmd::kIgnoreParticular)->trigger();
    QCOMPARE(asked, (QStringList{"Options were changed",
                                 "These changes will take effect only after reloading files\n\nDo you want to reload file(s)?"}));
    QVERIFY(f.WaitIdle());
    // Reloaded and compared again: the rule took effect while loading.
    const XMLNode* reloaded = f.window->Panes().Left().Document().root->firstChild;
    QVERIFY(f.window->Panes().Compared());
    QCOMPARE(Q(f.Session().rules.IgnoreRules().At(0).attributeNames), QStringLiteral("id"));
    // Only the low three flag bits are compared.
    QCOMPARE(reloaded->ignoreFlags & 7, 4);
}

// kKeyElement on title adds a full-path key, and kKeyElementSecond on the same selection removes
// it. With twelve keys already added from text, kKeyElement is refused: the count stays 12 and one
// box captioned Key Element is shown.
void IgnoreDialogsTest::keyElementTogglesAndRefusesThe13th()
{
    ShellFixture f;
    f.Flow().StartWithFiles(Fixture("shell-left.xml"), Fixture("shell-right.xml"));
    QVERIFY(f.WaitIdle());
    XMLNode* title = f.window->Panes().Left().Document().root->firstChild->firstChild;
    f.window->Panes().Left().SelectElement(title);
    KeyElementTable& keys = f.Session().rules.KeyElements();
    QStringList informed;
    // Records each inform caption so that the refusal can be checked.
    Hooks().inform = [&informed](QWidget*, const QString& caption, const QString&) { informed << caption; };

    f.window->Action(cmd::kKeyElement)->trigger();
    QCOMPARE(keys.Count(), size_t(1));
    QCOMPARE(Q(keys.At(0).text), QStringLiteral("catalog>book>title"));
    QVERIFY(keys.IsKeyChild(*title, *title->parent));
    f.window->Action(cmd::kKeyElementSecond)->trigger();
    QCOMPARE(keys.Count(), size_t(0));

    for (int i = 0; i < 12; ++i)
        QVERIFY(Succeeded(keys.AddFromText(u"a>k" + QString::number(i).toStdU16String())));
    f.window->Action(cmd::kKeyElement)->trigger();
    QCOMPARE(keys.Count(), size_t(12));
    QCOMPARE(informed, QStringList{"Key Element"});
    QVERIFY(!keys.IsKeyElement(*title));
}

// The screen is 0,0,1000,800 and the dialog is 200 by 100 at 5,5. Centred: x = 100 + (600 - 200) /
// 2 = 300 and y = 100 + (400 - 100) / 2 = 250. At the right edge x would be 1100, and low down y
// would be 850; both run off the screen, so the dialog keeps 5,5. A parent narrower or shorter
// than the dialog gives the screen middle: (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350.
void IgnoreDialogsTest::centerOverParent_data()
{
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QPoint>("want");
    QTest::newRow("centred") << QRect(100, 100, 600, 400) << QPoint(300, 250);
    QTest::newRow("too far right: stays") << QRect(900, 100, 600, 400) << QPoint(5, 5);
    QTest::newRow("too low: stays") << QRect(100, 700, 600, 400) << QPoint(5, 5);
    QTest::newRow("wider than its window: the middle of the screen") << QRect(0, 0, 150, 400) << QPoint(400, 350);
    QTest::newRow("taller than its window: the middle of the screen") << QRect(600, 600, 300, 60) << QPoint(400, 350);
}

void IgnoreDialogsTest::centerOverParent()
{
    QFETCH(QRect, parent);
    QFETCH(QPoint, want);
    QCOMPARE(CenteredPosition(QRect(0, 0, 1000, 800), parent, QRect(5, 5, 200, 100)), want);
}

// Generates main for the test class. The moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(IgnoreDialogsTest)
#include "IgnoreDialogsTest.moc"
