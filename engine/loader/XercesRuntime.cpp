#include "engine/loader/XercesRuntime.h"

#include "engine/loader/NetFetch.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLChar.hpp>

#include <array>
#include <mutex>

namespace velmark {
namespace {

std::mutex g_mutex;
int g_holders = 0;

// The parser's XML 1.0 character table is a private static array of the library. An explicit
// instantiation may name a private member, so this template hands out its address: the
// character-table switch is the one means the parser offers to accept control characters in
// content, attribute values, CDATA sections and character references, while names still
// refuse them. XML 1.1 documents keep their own table and rules.
template <XMLByte* Table>
struct CharTableAccess {
    friend XMLByte* XmlCharTable() { return Table; }
};
XMLByte* XmlCharTable();
template struct CharTableAccess<xercesc::XMLChar1_0::fgCharCharsTable1_0>;

bool IsRelaxedControl(unsigned ch) { return ch >= 1 && ch < 0x20 && ch != 9 && ch != 10 && ch != 13; }

// Legal character, and plain content (nothing special about it inside text).
constexpr XMLByte kRelaxedBits = xercesc::gXMLCharMask | xercesc::gPlainContentCharMask;

std::array<XMLByte, 0x20> g_standardControls{};
bool g_relaxed = false;

}  // namespace

XercesRuntime::XercesRuntime()
{
    std::lock_guard lock(g_mutex);
    if (g_holders++ > 0)
        return;
    xercesc::XMLPlatformUtils::Initialize("en_US");
    for (unsigned ch = 0; ch < g_standardControls.size(); ++ch)
        g_standardControls[ch] = XmlCharTable()[ch];
    InstallBoundedNetAccessor();
}

XercesRuntime::~XercesRuntime()
{
    std::lock_guard lock(g_mutex);
    if (--g_holders > 0)
        return;
    if (g_relaxed) {
        for (unsigned ch = 0; ch < g_standardControls.size(); ++ch)
            XmlCharTable()[ch] = g_standardControls[ch];
        g_relaxed = false;
    }
    xercesc::XMLPlatformUtils::Terminate();
}

void XercesRuntime::AllowNonPrintableChars(bool allow)
{
    std::lock_guard lock(g_mutex);
    if (g_holders == 0 || allow == g_relaxed)
        return;
    for (unsigned ch = 0; ch < g_standardControls.size(); ++ch) {
        if (IsRelaxedControl(ch))
            XmlCharTable()[ch] = allow ? static_cast<XMLByte>(g_standardControls[ch] | kRelaxedBits)
                                       : g_standardControls[ch];
    }
    g_relaxed = allow;
}

}  // namespace velmark
