/*
 * Converts a StoreTree to and from its text form. FormatStore writes a fixed comment header, then
 * each key as a [path] line followed by one name=type:value line per value, quoting names that are
 * not bare and escaping text so any UTF-16 string reads back unchanged. ParseStore first checks
 * the whole input for control bytes and invalid UTF-8. It then splits the input into lines and
 * gives each line to a fresh LineParser, carrying the current key from line to line. LineParser
 * moves a cursor along its line, writes values straight into the tree and keeps the first failure
 * as "line N: reason"; any failure leaves the tree empty.
 */
#include "platform/StoreFormat.h"

#include "platform/Utf.h"

namespace velmark {

namespace {

// Every line begins with ';', so the parser skips the header as comment lines.
const char kHeader[] =
    "; Velmark per-user settings, shared by the Velmark programs.\n"
    "; [key\\sub-key] starts a key; its values follow as name=dword:<number> or name=sz:\"text\"\n"
    "; (in text: \\\\ \\\" \\n \\r \\t \\uXXXX).\n";

// The parser uses this same set to end an unquoted name, so a name the formatter leaves bare reads
// back whole.
bool IsBareNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'.';
}

// An empty name is quoted as "" because ParseName refuses a bare name with nothing before "=".
bool IsBareName(std::u16string_view name)
{
    if (name.empty()) return false;
    for (char16_t c : name)
        if (!IsBareNameChar(c)) return false;
    return true;
}

// Writes four uppercase hex digits, most significant first: unit 0x001B gives shifts 12, 8, 4, 0
// and the digits 0, 0, 1, B.
void AppendEscapedUnit(std::string& out, char16_t unit)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
}

// Runs of plain units go through ToUtf8 in one call, and only the units between runs are escaped.
// For the text a"b, "a" is flushed, \" is appended, plainStart moves past the quote, and "b" is
// flushed at the end.
std::string Quote(std::u16string_view text)
{
    std::string out = "\"";
    size_t plainStart = 0;
    const auto flushPlain = [&](size_t end) {
        out += ToUtf8(text.substr(plainStart, end - plainStart));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool pairs = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pairs) {
            // The low half is skipped too, so the pair stays inside one plain run and ToUtf8 sees
            // it whole.
            ++i;
            continue;
        }
        const bool lone = c >= 0xD800 && c <= 0xDFFF;
        if (!lone && c >= 0x20 && c != 0x7F && c != u'\\' && c != u'"') continue;
        flushPlain(i);
        switch (c) {
        case u'\\': out += "\\\\"; break;
        case u'"': out += "\\\""; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default: AppendEscapedUnit(out, c);
        }
        // The next plain run starts just after the escaped unit.
        plainStart = i + 1;
    }
    flushPlain(text.size());
    return out + "\"";
}

// A DWORD is always written in decimal; the hex and negative forms the parser accepts are never
// produced here.
std::string FormatValue(const StoreValue& value)
{
    std::string line = IsBareName(value.name) ? ToUtf8(value.name) : Quote(value.name);
    if (value.type == StoreType::Dword)
        line += "=dword:" + std::to_string(value.dword);
    else
        line += "=sz:" + Quote(value.text);
    return line + "\n";
}

// Reads one line at a time; every failure names the line.
class LineParser {
public:
    LineParser(std::string_view line, size_t number) : m_line(line), m_number(number) {}

    bool Parse(StoreTree& tree, std::u16string& key, std::string& error);

private:
    bool Fail(const char* reason);
    void SkipSpace();
    bool ParseSection(std::u16string& key);
    bool ParseValue(StoreTree& tree, const std::u16string& key);
    bool ParseName(std::u16string& name);
    bool ParseQuoted(std::u16string& text);
    bool ParseEscape(std::u16string& text);
    bool ParseNumber(std::uint32_t& value);
    bool Take(std::string_view word);

    // m_pos is the cursor into m_line; m_number is the 1-based line number used in messages.
    std::string_view m_line;
    size_t m_pos = 0;
    size_t m_number;
    // Empty unless Fail ran; a refusal that comes only from the tree leaves it empty.
    std::string m_error;
};

// Always returns false, so callers can write return Fail(...).
bool LineParser::Fail(const char* reason)
{
    m_error = "line " + std::to_string(m_number) + ": " + reason;
    return false;
}

void LineParser::SkipSpace()
{
    while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t')) ++m_pos;
}

// substr clamps at the line's end, so a word longer than the rest of the line simply fails to
// match.
bool LineParser::Take(std::string_view word)
{
    if (m_line.substr(m_pos, word.size()) != word) return false;
    m_pos += word.size();
    return true;
}

// Blank and comment lines change nothing. A [key] line both sets `key` for the following lines and
// creates the key, so a key with no values still exists after parsing.
bool LineParser::Parse(StoreTree& tree, std::u16string& key, std::string& error)
{
    SkipSpace();
    bool ok = true;
    if (m_pos == m_line.size() || m_line[m_pos] == ';' || m_line[m_pos] == '#')
        ok = true;
    else if (m_line[m_pos] == '[')
        ok = ParseSection(key) && tree.CreateKey(key);
    else if (key.empty())
        ok = Fail("a value before the first [key]");
    else
        ok = ParseValue(tree, key);
    // A failure with no message of its own (tree.CreateKey returning false) is reported as an
    // invalid key.
    if (!ok) error = m_error.empty() ? "line " + std::to_string(m_number) + ": invalid key" : m_error;
    return ok;
}

// Uses the last ']' on the line, so a ']' inside the path is kept: "[A]B]" gives the key A]B. Only
// spaces or tabs may follow it.
bool LineParser::ParseSection(std::u16string& key)
{
    const size_t close = m_line.rfind(']');
    if (close == std::string_view::npos || close <= m_pos) return Fail("no closing ]");
    for (size_t i = close + 1; i < m_line.size(); ++i)
        if (m_line[i] != ' ' && m_line[i] != '\t') return Fail("text after ]");
    key = FromUtf8(m_line.substr(m_pos + 1, close - m_pos - 1));
    if (!StoreTree::IsValidKeyPath(key)) return Fail("invalid key path");
    return true;
}

// The value is set in the tree before the trailing-text check. If that check fails, ParseStore
// empties the whole tree anyway.
bool LineParser::ParseValue(StoreTree& tree, const std::u16string& key)
{
    std::u16string name;
    if (!ParseName(name)) return false;
    SkipSpace();
    if (!Take("=")) return Fail("\"=\" expected");
    SkipSpace();
    if (Take("dword:")) {
        std::uint32_t value = 0;
        if (!ParseNumber(value)) return false;
        tree.SetDword(key, name, value);
    } else if (Take("sz:")) {
        std::u16string text;
        if (!ParseQuoted(text)) return false;
        tree.SetSz(key, name, text);
    } else {
        return Fail("type dword: or sz: expected");
    }
    SkipSpace();
    return m_pos == m_line.size() || Fail("text after the value");
}

bool LineParser::ParseName(std::u16string& name)
{
    if (m_pos < m_line.size() && m_line[m_pos] == '"') return ParseQuoted(name);
    const size_t start = m_pos;
    while (m_pos < m_line.size() && IsBareNameChar(static_cast<unsigned char>(m_line[m_pos]))) ++m_pos;
    if (m_pos == start) return Fail("value name expected");
    name = FromUtf8(m_line.substr(start, m_pos - start));
    return true;
}

// Appends to `text`, converting each run between escapes from UTF-8 in one piece. A raw tab is
// allowed inside quotes. A carriage return in the middle of a line passes the whole-file check but
// is refused here.
bool LineParser::ParseQuoted(std::u16string& text)
{
    if (!Take("\"")) return Fail("\" expected");
    size_t plainStart = m_pos;
    while (m_pos < m_line.size()) {
        const char c = m_line[m_pos];
        if (c == '"' || c == '\\') {
            text += FromUtf8(m_line.substr(plainStart, m_pos - plainStart));
            ++m_pos;
            // m_pos is left just past the closing quote, for the trailing-text check.
            if (c == '"') return true;
            if (!ParseEscape(text)) return false;
            plainStart = m_pos;
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            return Fail("control character in quotes");
        } else {
            ++m_pos;
        }
    }
    return Fail("no closing \"");
}

bool LineParser::ParseEscape(std::u16string& text)
{
    if (m_pos >= m_line.size()) return Fail("incomplete escape");
    const char c = m_line[m_pos++];
    switch (c) {
    case '\\': text += u'\\'; return true;
    case '"': text += u'"'; return true;
    case 'n': text += u'\n'; return true;
    case 'r': text += u'\r'; return true;
    case 't': text += u'\t'; return true;
    case 'u': break;
    default: return Fail("unknown escape");
    }
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i, ++m_pos) {
        if (m_pos >= m_line.size()) return Fail("\\u needs four hex digits");
        const char h = m_line[m_pos];
        int digit = -1;
        if (h >= '0' && h <= '9') digit = h - '0';
        else if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
        if (digit < 0) return Fail("\\u needs four hex digits");
        unit = static_cast<char16_t>(unit * 16 + digit);
    }
    text += unit;
    return true;
}

// Accepts decimal, 0x or 0X hex, or '-' followed by decimal. A negative number is stored as its
// 32-bit two's complement: -111 gives 0x100000000 - 111 = 4294967185. "-0" gives 0x100000000, and
// the cast turns it into 0.
bool LineParser::ParseNumber(std::uint32_t& value)
{
    const bool negative = Take("-");
    const bool hex = !negative && (Take("0x") || Take("0X"));
    const int base = hex ? 16 : 10;
    const std::uint64_t limit = negative ? 0x80000000ull : 0xFFFFFFFFull;
    std::uint64_t number = 0;
    const size_t start = m_pos;
    for (; m_pos < m_line.size(); ++m_pos) {
        const char c = m_line[m_pos];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) break;
        number = number * base + digit;
        // The limit is checked after each digit, so the 64-bit accumulator never gets past
        // 0xFFFFFFFF*16+15 and cannot overflow.
        if (number > limit) return Fail("number out of range");
    }
    // Also catches "0x" with no digits, since start is past the prefix.
    if (m_pos == start) return Fail("number expected");
    value = static_cast<std::uint32_t>(negative ? 0x100000000ull - number : number);
    return true;
}

// Counts newlines as it scans, so `line` is the 1-based line of the first bad byte. Tab, LF and CR
// are the only control bytes let through, and DEL is refused.
bool HasForbiddenBytes(std::string_view bytes, size_t& line)
{
    line = 1;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') ++line;
        if (byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') return true;
        if (byte == 0x7F) return true;
    }
    return false;
}

}  // namespace

// Keys come in path order and values in name order, so equal trees format to identical text.
std::string FormatStore(const StoreTree& tree)
{
    std::string out = kHeader;
    for (const auto& [key, values] : tree.AllKeys()) {
        out += "\n[" + ToUtf8(key) + "]\n";
        for (const auto& entry : values) out += FormatValue(entry.second);
    }
    return out;
}

bool ParseStore(std::string_view bytes, StoreTree& tree, std::string& error)
{
    // Reset first, so every failure path below leaves the tree empty.
    tree = StoreTree();
    size_t badLine = 0;
    if (HasForbiddenBytes(bytes, badLine)) {
        error = "line " + std::to_string(badLine) + ": control character";
        return false;
    }
    if (!IsValidUtf8(bytes)) {
        error = "invalid UTF-8";
        return false;
    }
    std::u16string key;
    size_t number = 0;
    // A last line without '\n' is still parsed. A final '\n' leaves nothing behind, so no extra
    // empty line is counted.
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // One CR before the LF is dropped, so CRLF files read the same as LF files.
        if (line.ends_with('\r')) line.remove_suffix(1);
        LineParser parser(line, ++number);
        if (!parser.Parse(tree, key, error)) {
            // Drops whatever the earlier lines had already set.
            tree = StoreTree();
            return false;
        }
    }
    return true;
}

}  // namespace velmark
