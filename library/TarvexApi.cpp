// The exported functions. Each one catches everything: no exception crosses into the caller.
#include "library/tarvex.h"

#include "library/Arguments.h"
#include "library/Tarvex.h"

#include <optional>
#include <string>

namespace velmark {
namespace {

// The library's one instance, made when the library is loaded (which initialises the parser
// library) and destroyed when it is unloaded. Should that fail, every call fails with 6.
class Instance {
public:
    Instance()
    {
        try {
            m_tarvex.emplace();
        } catch (...) {
        }
    }
    Tarvex* Get() { return m_tarvex ? &*m_tarvex : nullptr; }

private:
    std::optional<Tarvex> m_tarvex;
};

Instance g_instance;

}  // namespace
}  // namespace velmark

using velmark::Tarvex;

extern "C" TARVEX_API int32_t CompareXMLW(const char16_t* first, const char16_t* second, const char16_t* result,
                                          uint32_t flags, const char16_t* settingsFile)
{
    try {
        Tarvex* tarvex = velmark::g_instance.Get();
        if (!tarvex)
            return Tarvex::kFailed;
        return tarvex->Compare(velmark::ArgumentText(first), velmark::ArgumentText(second),
                               velmark::ArgumentText(result), flags, velmark::ArgumentText(settingsFile));
    } catch (...) {
        return Tarvex::kFailed;
    }
}

extern "C" TARVEX_API int32_t CompareXMLA(const char* first, const char* second, const char* result, uint32_t flags,
                                          const char* settingsFile)
{
    try {
        std::u16string paths[4];
        const char* arguments[4] = {first, second, result, settingsFile};
        for (int i = 0; i < 4; ++i) {
            if (!velmark::ConvertAnsiArgument(arguments[i], paths[i]))
                return Tarvex::kInvalidArguments;
        }
        return CompareXMLW(paths[0].c_str(), paths[1].c_str(), paths[2].c_str(), flags, paths[3].c_str());
    } catch (...) {
        return Tarvex::kFailed;
    }
}

extern "C" TARVEX_API int32_t GetTARVEXVersion(void)
{
    return TARVEX_VERSION;
}

extern "C" TARVEX_API void TarvexSetMessageSink(TarvexMessageSink sink, void* user)
{
    try {
        if (Tarvex* tarvex = velmark::g_instance.Get())
            tarvex->SetMessageSink(sink, user);
    } catch (...) {
    }
}

TARVEX_API void ClearMem()
{
    try {
        if (Tarvex* tarvex = velmark::g_instance.Get())
            tarvex->ClearMem();
    } catch (...) {
    }
}
