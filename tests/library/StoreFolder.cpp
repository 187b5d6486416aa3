// Points XDG_CONFIG_HOME to a temporary folder for the whole test program, so that the library
// never reads the user's own stored settings.
#include "LibraryTestSupport.h"
#include "tests/common/ConfigHome.h"

#include <memory>

namespace velmark::test {
namespace {

class StoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_home = std::make_unique<ConfigHome>(); }
    void TearDown() override { m_home.reset(); }

    std::filesystem::path Folder() const { return m_home->StoreFolder(); }

private:
    std::unique_ptr<ConfigHome> m_home;
};

StoreEnvironment* const g_environment =
    static_cast<StoreEnvironment*>(::testing::AddGlobalTestEnvironment(new StoreEnvironment));

}  // namespace

std::filesystem::path StoreFolder()
{
    return g_environment->Folder();
}

}  // namespace velmark::test
