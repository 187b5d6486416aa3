#pragma once
// What the library tests share: fixture paths, a recording message sink and
// a fixture that starts every test with nothing kept and that sink installed. The library is
// one process-wide instance, so the tests go through its C interface one after another.
#include "tarvex.h"
#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmark::test {

inline std::string Fixture(const std::string& name)
{
    return std::string(VELMARK_FIXTURES) + "/" + name;
}

inline std::u16string U16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

struct Box {
    std::string caption;
    std::string text;
    int icon = -1;
};

// Settings-file keys of the settings known only by their hash.
inline constexpr const char* kConsoleOutputKey = "CPHCPCEI";
inline constexpr const char* kMessageBoxOutputKey = "CPLILBPA";
inline constexpr const char* kReportInResultFileKey = "AKNPPOJM";

// Settings lines that send every message to the sink and nothing to standard output, whether
// or not the process has a terminal.
inline std::string BoxesOnly()
{
    return std::string(kConsoleOutputKey) + "=0\n" + kMessageBoxOutputKey + "=1\n";
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMem();
        TarvexSetMessageSink(&LibraryTest::Record, this);
    }
    void TearDown() override
    {
        ClearMem();
        TarvexSetMessageSink(nullptr, nullptr);
    }

    // CompareXMLA over fixture names; an empty result or settings path passes null.
    int Compare(const std::string& first, const std::string& second, uint32_t flags,
                const std::string& result = {}, const std::string& settings = {})
    {
        const std::string a = Fixture(first), b = Fixture(second);
        return CompareXMLA(a.c_str(), b.c_str(), result.empty() ? nullptr : result.c_str(), flags,
                           settings.empty() ? nullptr : settings.c_str());
    }

    // A settings file with these lines in the test's folder.
    std::string Settings(const std::string& lines, const std::string& name = "settings.ini")
    {
        const std::string path = m_dir / name;
        WriteFile(path, lines);
        return path;
    }

    std::vector<Box> m_boxes;
    ScratchFolder m_dir;

private:
    static int Record(void* user, const char* caption, const char* text, int icon, int)
    {
        static_cast<LibraryTest*>(user)->m_boxes.push_back({caption, text, icon});
        return TARVEX_ANSWER_OK;
    }
};

// The folder the library reads the per-user store from during the tests (XDG_CONFIG_HOME points
// to a folder of the test program's own); the store file is "Velmark/Recent.store" in it.
std::filesystem::path StoreFolder();

}  // namespace velmark::test
