#pragma once
// Helpers of the store settings tests: a scratch configuration home, file bytes, and the
// store's text form of a record pair so that two pairs compare in one readable line each.
#include "platform/MemoryStore.h"
#include "platform/StoreFormat.h"
#include "settings/store/StoreSettings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace velmark::storetest {

// A fresh folder used as XDG_CONFIG_HOME while the object lives.
class ConfigHome {
public:
    ConfigHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmark-store-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_saved = old;
        ::setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
    }
    ~ConfigHome()
    {
        if (m_saved)
            ::setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    std::string StoreFolder() const { return m_path + "/Velmark"; }

private:
    std::string m_path;
    std::optional<std::string> m_saved;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in `folder`, sorted; none when it does not exist.
inline std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Everything the pair writes at exit, in the store's text form.
inline std::string StoredForm(CompareOptions options, const VisualSettings& visual)
{
    MemoryStore store;
    WriteSettings(store, options, visual, WriteScope::Everything);
    return FormatStore(store.Snapshot());
}

}  // namespace velmark::storetest
