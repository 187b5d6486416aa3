#include "engine/loader/DeclaredEncoding.h"

#include "platform/CodePages.h"
#include "platform/Encoding.h"

namespace velmark {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The ASCII text of the declaration: every `step`-th byte from `first`, up to "?>".
std::string DeclarationText(std::string_view bytes, std::size_t first, std::size_t step)
{
    std::string text;
    for (std::size_t i = first; i < bytes.size(); i += step) {
        text += bytes[i];
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "?>") == 0)
            break;
    }
    return text;
}

// The value of encoding="..." in a declaration that starts with "<?xml", or empty.
std::string EncodingValue(const std::string& declaration)
{
    if (declaration.compare(0, 5, "<?xml") != 0 || declaration.size() < 6 || !IsBlank(declaration[5]))
        return {};
    std::size_t at = declaration.find("encoding");
    if (at == std::string::npos)
        return {};
    at += 8;
    while (at < declaration.size() && IsBlank(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=')
        return {};
    ++at;
    while (at < declaration.size() && IsBlank(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const std::size_t end = declaration.find(declaration[at], at + 1);
    return end == std::string::npos ? std::string() : declaration.substr(at + 1, end - at - 1);
}

}  // namespace

std::string DeclaredEncoding::NameInDeclaration(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return bytes.starts_with("<?") ? EncodingValue(DeclarationText(bytes, 0, 1)) : std::string();
}

DeclaredEncoding DeclaredEncoding::Sense(std::string_view bytes)
{
    DeclaredEncoding sensed;
    std::string declaration;
    std::uint32_t utf16 = 0;
    // UTF-16 with a byte order mark that declares a UTF-16 name is decoded here too: the
    // parser would take a declared "Unicode" as big-endian whatever the mark says.
    if (bytes.starts_with(std::string_view("\xFF\xFE<\0?\0", 6))) {
        utf16 = CodePages::kUtf16LE;
        declaration = DeclarationText(bytes, 2, 2);
    } else if (bytes.starts_with(std::string_view("\xFE\xFF\0<\0?", 6))) {
        utf16 = CodePages::kUtf16BE;
        declaration = DeclarationText(bytes, 3, 2);
    } else if (bytes.starts_with(std::string_view("<\0?\0", 4))) {
        utf16 = CodePages::kUtf16LE;
        declaration = DeclarationText(bytes, 0, 2);
    } else if (bytes.starts_with(std::string_view("\0<\0?", 4))) {
        utf16 = CodePages::kUtf16BE;
        declaration = DeclarationText(bytes, 1, 2);
    } else if (bytes.starts_with("<?")) {
        declaration = DeclarationText(bytes, 0, 1);
    } else {
        return sensed;  // a byte order mark, EBCDIC, or no declaration: the parser decides
    }
    const std::string value = EncodingValue(declaration);
    if (value.empty())
        return sensed;
    const std::u16string name(value.begin(), value.end());
    const Encoding declared = Encoding::FromName(name);
    if (utf16 != 0) {
        if (declared.kind == Encoding::kUtf16)
            sensed.codePage = utf16;
    } else if (declared.kind == Encoding::kSingleByte || declared.kind == Encoding::kOem ||
               declared.codePage == CodePages::kUtf7) {
        sensed.codePage = declared.codePage;
    }
    if (sensed.DecodedHere())
        sensed.name = name;
    return sensed;
}

}  // namespace velmark
