// The two files of a call may load at the same time: the results and the order of the messages
// are those of loading one after the other.
#include "LibraryTestSupport.h"

namespace velmark::test {
namespace {

class LoadOrder : public LibraryTest {
protected:
    // A copy of `source` large enough for the two files of a call to load side by side.
    std::string Beside(const std::string& source, const std::string& name)
    {
        return WriteLargeCopy(source, m_dir / name);
    }
    int ComparePaths(const std::string& first, const std::string& second, uint32_t flags, const std::string& result,
                     const std::string& settings = {})
    {
        return CompareXMLA(first.c_str(), second.c_str(), result.empty() ? nullptr : result.c_str(), flags,
                           settings.empty() ? nullptr : settings.c_str());
    }
};

TEST_F(LoadOrder, MessagesOfTheFirstFileComeFirst)
{
    const std::string settings = Settings(BoxesOnly());
    WriteFile(m_dir / "bad1-source.xml", "<r><a></r>");
    WriteFile(m_dir / "bad2-source.xml", "<r><b></r>");
    const std::string bad1 = Beside(m_dir / "bad1-source.xml", "bad1.xml");
    const std::string bad2 = Beside(m_dir / "bad2-source.xml", "bad2.xml");
    const std::string good = Beside(Fixture("shop.xml"), "shop.xml");
    struct Case {
        const char* why;
        std::string first, second;
        int code;
        std::vector<std::string> boxes;  // a text each box holds, in order
    } cases[] = {
        {"both malformed: only the first is reported", bad1, bad2, TARVEX_LOAD_FAILED, {"bad1.xml"}},
        {"the second malformed", good, bad2, TARVEX_LOAD_FAILED, {"bad2.xml"}},
        {"the second missing", good, m_dir / "missing.xml", TARVEX_FILE_NOT_OPENED, {"missing.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_boxes.clear();
        EXPECT_EQ(CompareXMLA(c.first.c_str(), c.second.c_str(), nullptr, 980, settings.c_str()), c.code);
        ASSERT_EQ(m_boxes.size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_NE(m_boxes[i].text.find(c.boxes[i]), std::string::npos) << m_boxes[i].text;
    }
}

TEST_F(LoadOrder, SameReportWhenLoadedOneAfterTheOther)
{
    // A rule list in use makes the files load one after the other; this rule matches nothing.
    const std::string beside = Settings(BoxesOnly());
    const std::string after = Settings(BoxesOnly() + "IgnoreElement=no-such-element\n", "after.ini");
    const std::pair<const char*, const char*> pairs[] = {
        {"shop.xml", "shop-changed.xml"}, {"shop.xml", "shop-deleted.xml"}, {"shop.xml", "shop-reordered.xml"},
        {"half-first.xml", "half-second.xml"}, {"shop.xml", "shop-copy.xml"},
        // Names of the second file that take other ids after those of the first.
        {"names-first.xml", "names-second.xml"}};
    for (const auto& [firstName, secondName] : pairs) {
        SCOPED_TRACE(secondName);
        const std::string first = Beside(Fixture(firstName), "first.xml");
        const std::string second = Beside(Fixture(secondName), "second.xml");
        m_boxes.clear();
        const int besideCode = ComparePaths(first, second, 980, {}, beside);
        const int afterCode = ComparePaths(first, second, 980, {}, after);
        EXPECT_EQ(besideCode, afterCode);
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[0].text, m_boxes[1].text);
        // A series keeps the names of its first call: the second call adds to them.
        EXPECT_EQ(ComparePaths(first, second, 980 | TARVEX_BATCH_MODE, m_dir / "r1.xml"), besideCode);
        EXPECT_EQ(ComparePaths(second, first, 980 | TARVEX_BATCH_MODE, m_dir / "r2.xml"), besideCode);
        ClearMem();
        EXPECT_EQ(ComparePaths(second, first, 980, m_dir / "r3.xml", beside), besideCode);
        if (besideCode != TARVEX_IDENTICAL) {  // a series writes only when the files differ
            EXPECT_EQ(ReadFile(m_dir / "r2.xml"), ReadFile(m_dir / "r3.xml"));
        }
        std::filesystem::remove(m_dir / "r2.xml");
    }
}

}  // namespace
}  // namespace velmark::test
