/*
 * Reads and writes a logical font under one of two store sub-keys. Two tables map value names to
 * member pointers, so reading and writing use the same names. ReadFont starts from a caller-given
 * font and overwrites only what the store yields; WriteFont writes every field in one store
 * update.
 */
#include "settings/store/LogicalFont.h"

#include "settings/store/StoreValues.h"

namespace velmark {

namespace {

struct LongField {
    std::u16string_view name;
    std::int32_t LogicalFont::*member;
};
struct ByteField {
    std::u16string_view name;
    std::uint8_t LogicalFont::*member;
};

constexpr LongField kLongFields[] = {
    {u"Height", &LogicalFont::Height},
    {u"Width", &LogicalFont::Width},
    {u"Weight", &LogicalFont::Weight},
};
constexpr ByteField kByteFields[] = {
    {u"CharSet", &LogicalFont::CharSet},
    {u"Italic", &LogicalFont::Italic},
    {u"PitchAndFamily", &LogicalFont::PitchAndFamily},
    {u"Underline", &LogicalFont::Underline},
};

}  // namespace

std::u16string_view FontKeyPath(FontKey which)
{
    return which == FontKey::Tree ? u"Recent\\Font1" : u"Recent\\Font2";
}

std::optional<LogicalFont> ReadFont(const SettingsStore& store, FontKey which, const LogicalFont& start)
{
    const std::u16string_view key = FontKeyPath(which);
    if (!store.KeyExists(key))
        return std::nullopt;
    LogicalFont font = start;
    for (const LongField& field : kLongFields)
        TakeDword(store, key, field.name, font.*field.member);
    // Byte fields go through a 32-bit temporary and change only when TakeDword reports success,
    // keeping just the low byte: a stored 0x1FF gives 0xFF.
    for (const ByteField& field : kByteFields) {
        std::uint32_t value = 0;
        if (TakeDword(store, key, field.name, value))
            font.*field.member = static_cast<std::uint8_t>(value);
    }
    // An empty face name is a valid choice (the font mapper picks one), so only the length counts.
    if (auto face = store.ReadSz(key, u"FaceName"); face && face->size() <= LogicalFont::kMaxFaceName)
        font.FaceName = std::move(*face);
    return font;
}

IoResult WriteFont(SettingsStore& store, FontKey which, const LogicalFont& font, std::uint32_t itemHeight)
{
    const std::u16string_view key = FontKeyPath(which);
    return store.Update([&](StoreTree& tree) {
        tree.CreateKey(key);
        for (const LongField& field : kLongFields)
            tree.SetDword(key, field.name, static_cast<std::uint32_t>(font.*field.member));
        for (const ByteField& field : kByteFields)
            tree.SetDword(key, field.name, font.*field.member);
        tree.SetSz(key, u"FaceName", font.FaceName);
        // Written beside the font fields, but ReadFont has no entry for it.
        tree.SetDword(key, u"ItemHeight", itemHeight);
    });
}

}  // namespace velmark
