#pragma once
// The per-user settings environment of a test: XDG_CONFIG_HOME points at a scratch folder while
// the object lives, so nothing reads or writes the user's own store; the old value comes back at
// the end.
#include "tests/common/ScratchFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace velmark::test {

class ConfigHome {
public:
    ConfigHome()
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_saved = old;
        ::setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
    }
    ~ConfigHome()
    {
        if (m_saved)
            ::setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    const std::string& Path() const { return m_folder.Path(); }
    // The programs' store folder inside it.
    std::string StoreFolder() const { return m_folder.Path() + "/Velmark"; }

private:
    ScratchFolder m_folder;
    std::optional<std::string> m_saved;
};

}  // namespace velmark::test
