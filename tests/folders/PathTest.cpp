/*
 * Covers two pieces. FullPath turns a folder text into an absolute, slash-separated path by the
 * text alone. PrepareComparison checks the two folders of ComparisonInputs, reports refusals as
 * boxes through a MessageRouter and fills a PreparedRun on success. The StartTest fixture builds a
 * small scratch tree per test and records the boxes in a RecordingSink. It reduces the boxes to
 * "caption:first line;" pieces so each refusal's messages compare as one string.
 */
#include <gtest/gtest.h>

#include "folders/scan/ComparisonStart.h"
#include "folders/scan/Path.h"
#include "FoldersTestSupport.h"

namespace velmark {
namespace {

// None of these paths need to exist. "/data/./x/../run" becomes "/data/run" even though no x
// folder is on disk.
TEST(PathTest, FullPathResolvesTheTextAlone)
{
    struct Case {
        const char* why;
        const char16_t* text;
        const char* full;
    };
    const Case cases[] = {
        {"backslashes become slashes", u"\\data\\run\\", "/data/run/"},
        {"dot and dot-dot by the text", u"/data/./x/../run", "/data/run"},
        {"dot-dot above the root stays at the root", u"/../data", "/data"},
        {"doubled separators collapse", u"//data//run", "/data/run"},
        {"the root", u"/", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ToUtf8(FullPath(c.text)), c.full);
    }
    const std::string relative = ToUtf8(FullPath(u"sub/x"));
    // A relative text is resolved against the process's current directory.
    EXPECT_EQ(relative, std::filesystem::current_path().string() + "/sub/x");
}

class StartTest : public ::testing::Test {
protected:
    StartTest()
    {
        m_router.SetConsoleOutput(false);
        test::BuildTree(m_root.Path(), {{"data", test::NodeKind::Folder}, {"DATA2", test::NodeKind::Folder},
                                        {"data2", test::NodeKind::Folder}, {"file.xml"}});
    }
    // m_run is reset first, so a refused start cannot leave a previous run's folders or settings
    // behind.
    StartRefusal Start(const std::string& first, const std::string& second, bool useUnc = false)
    {
        ComparisonInputs inputs;
        inputs.firstFolder = FromUtf8(first);
        inputs.secondFolder = FromUtf8(second);
        inputs.useUnc = useUnc;
        m_run = {};
        return PrepareComparison(inputs, m_router, m_run);
    }
    std::string Captions() const
    {
        std::string captions;
        for (const Message& message : m_boxes.Messages())
            captions += ToUtf8(message.caption) + ":" + ToUtf8(message.text.substr(0, message.text.find(u'\n'))) + ";";
        return captions;
    }

    test::ScratchFolder m_root;
    RecordingSink m_boxes;
    MessageRouter m_router{&m_boxes};
    PreparedRun m_run;
};

TEST_F(StartTest, RefusesMissingFoldersWithTheirMessages)
{
    // A first folder of only blanks is refused as not existing with a single box. A blank second
    // folder below gets SecondFolderEmpty and no box at all.
    EXPECT_EQ(Start(" \t", m_root / "data"), StartRefusal::FolderDoesNotExist);
    EXPECT_EQ(Captions(), "Error:Folder does not exist;");
    m_boxes.Clear();

    EXPECT_EQ(Start(m_root / "nothing", m_root / "data"), StartRefusal::FolderDoesNotExist);
    EXPECT_EQ(Captions(), "Error:Path::check;Error:Folder does not exist;");
    m_boxes.Clear();

    EXPECT_EQ(Start(m_root / "file.xml", m_root / "data"), StartRefusal::FolderDoesNotExist)
        << "a file is no folder and gives no Path::check box";
    EXPECT_EQ(Captions(), "Error:Folder does not exist;");
    m_boxes.Clear();

    EXPECT_EQ(Start(m_root / "data", "  "), StartRefusal::SecondFolderEmpty);
    EXPECT_EQ(Captions(), "");

    EXPECT_EQ(Start(m_root / "nothing", m_root / "data", true), StartRefusal::FolderDoesNotExist);
    EXPECT_EQ(Captions(), "Error:Path::init;Error:Folder does not exist;") << "canonical resolution fails first";
    m_boxes.Clear();

    EXPECT_EQ(Start(m_root / std::string(300, 'x'), m_root / "data"), StartRefusal::FolderDoesNotExist);
    EXPECT_EQ(Captions(), "Error:Path::check;Error:Folder does not exist;") << "300 units are an ordinary path";
    m_boxes.Clear();

    EXPECT_EQ(Start(m_root / std::string(5000, 'x'), m_root / "data"), StartRefusal::FolderDoesNotExist);
    EXPECT_EQ(Captions(), "Error:Path::init;Error:Folder does not exist;") << "beyond what the system takes";
}

TEST_F(StartTest, SameFolderDespiteCaseAndSeparators)
{
    // A case-insensitive file system is stood in for by a link spelled in capitals.
    std::filesystem::create_symlink("data", m_root / "DATA");
    // Backslashes become slashes, so this text names data/, and DATA is a link to it. The two
    // sides therefore resolve to one folder.
    std::string lowerWithBackslash = m_root.Path() + "\\data\\";
    std::string upperWithSlashes = m_root.Path() + "/DATA";
    EXPECT_EQ(Start(lowerWithBackslash, upperWithSlashes), StartRefusal::SameFolder);
    EXPECT_EQ(Captions(), "Error:The same folder selected;");
    m_boxes.Clear();

    // The same folder through a link, or through a link to its parent, is the same folder.
    std::filesystem::create_symlink("data", m_root / "left-link");
    std::filesystem::create_symlink(".", m_root / "here");
    // "here/data/" reaches data through a link to the root, and "left-link/." ends in a dot step.
    // Each must still be recognized as data.
    for (const std::string& other : {m_root / "left-link", m_root / "here/data/", m_root / "left-link/."}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(Start(m_root / "data", other), StartRefusal::SameFolder);
        EXPECT_EQ(Captions(), "Error:The same folder selected;");
        m_boxes.Clear();
    }

    // The left text comes back with a trailing slash. The filter patterns default to the single
    // pattern *.xml.
    EXPECT_EQ(Start(m_root / "data2", m_root / "DATA2"), StartRefusal::None)
        << "two folders whose names differ in case only are two folders";
    EXPECT_EQ(Captions(), "");
    EXPECT_EQ(ToUtf8(m_run.left->Text()), m_root / "data2/");
    EXPECT_EQ(m_run.settings.filters.patterns, std::vector<std::u16string>{u"*.xml"});

    // With useUnc the DATA link is replaced by the canonical path of data.
    EXPECT_EQ(Start(m_root / "DATA", m_root / "data2", true), StartRefusal::None);
    EXPECT_EQ(ToUtf8(m_run.left->Text()), std::filesystem::canonical(m_root / "data").string() + "/")
        << "Use Network UNC resolves to the canonical path";
}

}  // namespace
}  // namespace velmark
