/*
 * Reads and writes the pane colours as DWORD values named after the fields, under kColorsKey. One
 * table of names and member pointers serves both directions.
 */
#include "settings/store/PaneColors.h"

#include "settings/store/StoreValues.h"

namespace velmark {

namespace {

struct ColorValue {
    std::u16string_view name;
    std::uint32_t PaneColors::*member;
};

constexpr ColorValue kColorValues[] = {
    {u"Header_1", &PaneColors::Header_1},
    {u"Header_2", &PaneColors::Header_2},
    {u"Header_4", &PaneColors::Header_4},
    {u"Header_5", &PaneColors::Header_5},
    {u"HeaderText_1", &PaneColors::HeaderText_1},
    {u"HeaderText_2", &PaneColors::HeaderText_2},
    {u"Bk_1", &PaneColors::Bk_1},
    {u"Bk_2", &PaneColors::Bk_2},
    {u"Text_1", &PaneColors::Text_1},
    {u"Text_2", &PaneColors::Text_2},
    {u"DeletedElement", &PaneColors::DeletedElement},
};

}  // namespace

void ReadColors(const SettingsStore& store, PaneColors& colors)
{
    // There is no KeyExists check here: each value is tried on its own, and one that is not taken
    // leaves its colour as it was.
    for (const ColorValue& value : kColorValues)
        TakeDword(store, kColorsKey, value.name, colors.*value.member);
}

IoResult WriteColors(SettingsStore& store, const PaneColors& colors)
{
    return store.Update([&](StoreTree& tree) {
        tree.CreateKey(kColorsKey);
        for (const ColorValue& value : kColorValues)
            tree.SetDword(kColorsKey, value.name, colors.*value.member);
    });
}

}  // namespace velmark
