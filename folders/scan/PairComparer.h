#pragma once
// What the folder walk needs of the comparison library: one call per file pair and one call
// at the end of a run. Tests put a fake in its place.

#include <cstdint>

#include "platform/MessageOutput.h"

namespace velmark {

class PairComparer {
public:
    virtual ~PairComparer() = default;
    // Compares two XML files given by zero-terminated full paths; `optionsFile` is null when
    // no options file is used. Returns the library's result code (0 to 6).
    virtual std::int32_t Compare(const char16_t* first, const char16_t* second, const char16_t* optionsFile) = 0;
    // Ends the series of the run: the library releases what it kept, and the next run reads
    // its settings again.
    virtual void ClearMem() = 0;
};

// The library functions the folder program uses, by address (linked, or found with dlsym).
struct TarvexFunctions {
    std::int32_t (*compareXMLW)(const char16_t* first, const char16_t* second, const char16_t* result,
                                std::uint32_t flags, const char16_t* settingsFile) = nullptr;
    std::int32_t (*getVersion)() = nullptr;
    void (*clearMem)() = nullptr;
};

// The library version the folder program works with (5.53).
inline constexpr std::int32_t kRequiredTarvexVersion = 553;

// True when `reported` is kRequiredTarvexVersion; otherwise shows "Pelmora TARVEX.DLL version
// 5.53 is required" with the caption "DLL Version Error" and the stop icon (the program then
// ends with exit status 0).
bool CheckTarvexVersion(std::int32_t reported, MessageRouter& router);

// Calls CompareXMLW in a silent series with the differences as output kind and no result file.
class TarvexComparer : public PairComparer {
public:
    static constexpr std::uint32_t kFlags = 0x1000 | 980;  // BatchMode and 980: 5076

    explicit TarvexComparer(TarvexFunctions functions) : m_functions(functions) {}

    std::int32_t Compare(const char16_t* first, const char16_t* second, const char16_t* optionsFile) override;
    void ClearMem() override;

private:
    TarvexFunctions m_functions;
};

}  // namespace velmark
