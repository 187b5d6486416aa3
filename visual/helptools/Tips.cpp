/*
 * Holds the Tip of the Day texts in a fixed array and maps tip ids, which run from kFirstTip to
 * kLastTip, onto it. The static_assert ties the range to the array: with its 43 entries kLastTip
 * must equal kFirstTip + 42. Adding a tip without moving kLastTip, or the reverse, stops the
 * build. TipText turns an id into text, ShownTip makes a stored value into an id that can be
 * shown, and NextTip steps forward and wraps; TipDialog uses all three on the stored next-tip
 * value.
 */
#include "visual/helptools/Tips.h"

namespace velmark {
namespace {

// clang-format off
const char* const kTips[] = {
    "You can load XML files, by using drag and drop operations.",
    "You can reload and re-compare both XML files, by pressing Shift-F5.",
    "You can compare XML files using Key Elements, by selecting the element and pressing F2.",
    "You can customize the fonts and colors of the XML tree, by choosing Options from the XML menu and selecting Colors.",
    "You can change format and encoding of the XML file into DOS or ANSI formats, by loading XML file and selecting the Encoding of the output XML file.",
    "You can load an XML file into the left Tree View by pressing Ctrl-L.",
    "You can convert the records of an XML file into a CSV file, by selecting the record element and pressing F4.",
    "You can change the encoding of the output XML file, by choosing Options from the XML menu and selecting the Output file tab.",
    "You can go to the previous deleted element on the same level, by pressing Ctrl-Shift-F11.",
    "You can open a saved XML file with an external application. Choose Options from the XML menu and select that option on the Output file tab. Then select the root element and press F8.",
    "You can save the XML Element, by selecting the element and pressing F8.",
    "You can save the whole XML file, by selecting the root element and pressing F8.",
    "You can go to the previous changed element on the same level, by pressing Ctrl-Shift-F10.",
    "You can compare whole folders of XML files, by choosing Compare Folders from the File menu.",
    "You can load an XML file into the right Tree View by pressing Ctrl-R.",
    "You can convert XML files from ANSI format into Unicode or UTF-8 formats, by loading XML file and changing the Encoding of the output XML file.",
    "You can keep constant columns and values from a header in every CSV row, by adding a constant field or choosing the Common field type in the XML to CSV dialog.",
    "You can navigate through the differences, by clicking on arrows on the Toolbar.",
    "You can save only the elements that two files have in common, by comparing them and choosing Save Common Elements from the Save Elements submenu of the File menu.",
    "You can merge two XML files, by comparing them and merging. For merging files select the root element and choose Merge XML files from the File menu. For merging elements select the appropriate element.",
    "You can go to the next changed element on the same level, by pressing Ctrl-F10.",
    "You can compare XML from the WEB services or from FTP servers, by typing the URL starting with http:// or ftp://.",
    "You can replace two XML elements from both XML Trees. Select the element you want to replace with, then select an element you want to be replaced and choose 'Insert and Replace' and 'Replace Element with' from the XML menu.",
    "You can go to the next deleted element on the same level, by pressing Ctrl-F11.",
    "You can compare only two XML Elements, by selecting them within both files and pressing F6.",
    "You can ignore all elements with the specified name, by choosing the element and pressing F7.",
    "The shortcut menu has all commands available at the current moment. You can display it, by selecting an element and clicking on the right button of the mouse.",
    "You can compare XML files ignoring attributes of Elements.",
    "During loading XML file Quarnel validates the XML schema. You can change this behavior, by choosing Options from the XML menu and selecting Validation and changing validations options.",
    "If you hold down the Ctrl key, you can navigate through the differences on one level without expanding elements.",
    "You can synchronize (replace different sub-elements) an XML element with another one. Select an initial element, then select an element you want to be changed and choose 'Insert and Replace' and 'Synchronize Elements' from the XML menu.",
    "You can round  numbers at normalization of numeric fields, by choosing Options from the XML menu and selecting Normalization and specifying normalization options.",
    "You can omit the time part at normalization of dates and times, by choosing Options from the XML menu and selecting Normalization and then the Only Date option.",
    "You can ignore one particular element, by choosing the element and pressing F9.",
    "You can save differences between XML files, by comparing them and choosing Save Differences from the File menu.",
    "You can use the fastest way of comparison (strict mode), by choosing Options from the XML menu and selecting Strict Mode on the Comparison tab.",
    "You can compare files using key elements (unique sub element), by choosing the element and pressing F2.",
    "You can omit the date part at normalization of dates and times, by choosing Options from XML menu and selecting Normalization and selecting Only Time option.",
    "You can compare XML files with ignoring of the specified Elements.",
    "You can display only Differences, by choosing Only Differences from the View menu.",
    "You can load two files with the same name from separate folders as one pair by selecting the Auto load checkbox on the Toolbar.",
    "You can ignore XML files by specified attributes, by choosing the element and pressing F7.",
    "You can compare XML files by key attribute, by choosing the element and pressing Shift-F2.",
};
// clang-format on
static_assert(std::size(kTips) == kLastTip - kFirstTip + 1);

}  // namespace

// Returns the text of tip `id`, read from the array at the id's offset from kFirstTip and
// converted from UTF-8. For example, kFirstTip + 2 gives the third entry, the tip about Key
// Elements and F2.
QString TipText(uint32_t id)
{
    // Any id outside the range yields an empty string instead of a read past either end of the
    // array, so a label given such an id shows nothing.
    if (id < kFirstTip || id > kLastTip)
        return {};
    return QString::fromUtf8(kTips[id - kFirstTip]);
}

// Leaves a stored value that names a tip unchanged and replaces anything else with kFirstTip. So a
// stored kFirstTip + 5 shows the sixth tip, while a value above kLastTip starts over at the first
// tip rather than showing an empty page.
uint32_t ShownTip(uint32_t stored) { return stored >= kFirstTip && stored <= kLastTip ? stored : kFirstTip; }

// Steps to the following tip and wraps: kLastTip, or any id outside the range, goes to kFirstTip.
// With the 43 tips, kFirstTip + 41 goes to kFirstTip + 42, which is kLastTip, and the step after
// that returns to kFirstTip. Because id < kLastTip is checked before adding, id + 1 never leaves
// the range.
uint32_t NextTip(uint32_t id) { return id >= kFirstTip && id < kLastTip ? id + 1 : kFirstTip; }

}  // namespace velmark
