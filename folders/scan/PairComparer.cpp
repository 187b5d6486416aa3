/*
 * Implements the version check and forwards the comparer's two calls to the library functions held
 * by address, passing no result path and the fixed kFlags.
 */
#include "folders/scan/PairComparer.h"

namespace velmark {

bool CheckTarvexVersion(std::int32_t reported, MessageRouter& router)
{
    if (reported == kRequiredTarvexVersion)
        return true;
    router.Show(u"Pelmora TARVEX.DLL version 5.53 is required", u"DLL Version Error", MessageIcon::Stop);
    return false;
}

std::int32_t TarvexComparer::Compare(const char16_t* first, const char16_t* second, const char16_t* optionsFile)
{
    return m_functions.compareXMLW(first, second, nullptr, kFlags, optionsFile);
}

void TarvexComparer::ClearMem()
{
    m_functions.clearMem();
}

}  // namespace velmark
