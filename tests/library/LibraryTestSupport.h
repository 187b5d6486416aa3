#pragma once
// What the library tests share: fixture paths, temporary folders, a recording message sink and
// a fixture that starts every test with nothing kept and that sink installed. The library is
// one process-wide instance, so the tests go through its C interface one after another.
#include "tarvex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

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
    TempDir m_dir;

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
