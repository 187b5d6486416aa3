// The exported interface as a program that loads the library at run time sees it.
#include "LibraryTestSupport.h"

#include <dlfcn.h>

#include <cstdio>
#include <set>

// TarvexCHeaderCheck is compiled as C, so the extern "C" declaration lets this C++ test link to it
// by its plain name. It returns 0 when every check passes, otherwise the number of the first check
// that failed.
extern "C" int TarvexCHeaderCheck(const char* first, const char* second);

namespace velmark::test {
namespace {

// The test opens the versioned shared object file itself, so it sees only the symbols the built
// library exports.
const std::string kLibraryFile = std::string(VELMARK_BINARY_DIR) + "/library/libtarvex.so.5";

TEST(TarvexApi, ExportsAreFoundByTheirExactSymbolNames)
{
    // RTLD_NOW resolves every undefined symbol at load time, so a missing dependency fails here
    // rather than at a first call.
    void* library = dlopen(kLibraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using CompareW = int32_t (*)(const char16_t*, const char16_t*, const char16_t*, uint32_t, const char16_t*);
    using CompareA = int32_t (*)(const char*, const char*, const char*, uint32_t, const char*);
    using Version = int32_t (*)();
    using Clear = void (*)();
    auto compareW = reinterpret_cast<CompareW>(dlsym(library, "CompareXMLW"));
    auto compareA = reinterpret_cast<CompareA>(dlsym(library, "CompareXMLA"));
    auto version = reinterpret_cast<Version>(dlsym(library, "GetTARVEXVersion"));
    // ClearMem has C++ linkage, so it is looked up by its mangled name, which encodes a function
    // taking no arguments.
    auto clear = reinterpret_cast<Clear>(dlsym(library, "_Z8ClearMemv"));
    ASSERT_TRUE(compareW && compareA && version && clear);
    EXPECT_EQ(dlsym(library, "ClearMem"), nullptr) << "ClearMem is exported under its decorated name only";

    EXPECT_EQ(version(), 553);
    const std::u16string shop = U16(Fixture("shop.xml")), changed = U16(Fixture("shop-changed.xml"));
    EXPECT_EQ(compareW(shop.c_str(), changed.c_str(), nullptr, 980 | TARVEX_BATCH_MODE, nullptr), 1);
    // Batch calls form a series that keeps state from its first call, so clearing here keeps the
    // next call from continuing this series.
    clear();
    EXPECT_EQ(compareA(Fixture("shop.xml").c_str(), Fixture("shop-copy.xml").c_str(), nullptr,
                       980 | TARVEX_BATCH_MODE, nullptr),
              0);
    clear();
    dlclose(library);
}

// Hidden visibility and the linker script leave exactly the functions of tarvex.h visible.
TEST(TarvexApi, ExportsNothingElse)
{
    // nm -D lists the dynamic symbol table, and --defined-only drops imported symbols. Errors are
    // discarded, so a missing nm yields no lines at all.
    const std::string command = "nm -D --defined-only " + kLibraryFile + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        char type = 0;
        // The width 899 leaves room for the terminator in the 900-byte buffer. An uppercase type
        // letter marks a global symbol, so local symbols are not counted.
        char name[900] = {};
        if (std::sscanf(line, "%*s %c %899s", &type, name) == 2 && std::isupper(static_cast<unsigned char>(type)))
            exported.insert(name);
    }
    // The test is skipped only when nm both failed and printed nothing.
    if (pclose(pipe) != 0 && exported.empty())
        GTEST_SKIP() << "nm is not available";
    const std::set<std::string> expected = {"CompareXMLW", "CompareXMLA", "GetTARVEXVersion", "TarvexSetMessageSink",
                                            "_Z8ClearMemv"};
    // Comparing whole sets fails on an extra export as well as on a missing one.
    EXPECT_EQ(exported, expected);
}

TEST(TarvexApi, HeaderWorksFromC)
{
    EXPECT_EQ(TarvexCHeaderCheck(Fixture("shop.xml").c_str(), Fixture("shop-copy.xml").c_str()), 0);
}

}  // namespace
}  // namespace velmark::test
