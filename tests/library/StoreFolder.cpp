// Points XDG_CONFIG_HOME to a temporary folder for the whole test program, so that the library
// never reads the user's own stored settings.
#include "LibraryTestSupport.h"

#include <cstdlib>
#include <memory>

namespace velmark::test {
namespace {

class StoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_dir = std::make_unique<TempDir>();
        ::setenv("XDG_CONFIG_HOME", m_dir->Path().c_str(), 1);
    }
    void TearDown() override { m_dir.reset(); }

    std::filesystem::path Folder() const { return m_dir->Path() / "Velmark"; }

private:
    std::unique_ptr<TempDir> m_dir;
};

StoreEnvironment* const g_environment =
    static_cast<StoreEnvironment*>(::testing::AddGlobalTestEnvironment(new StoreEnvironment));

}  // namespace

std::filesystem::path StoreFolder()
{
    return g_environment->Folder();
}

}  // namespace velmark::test
