#pragma once
// Two documents loaded from text, compared as the visual program compares them, and their
// result documents written to memory.
#include "engine/compare/Comparison.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "output/Output.h"
#include "tests/common/ScratchFolder.h"
#include "tests/engine/TestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velmark::test {

inline std::string ResultFixturePath(const std::string& name)
{
    // Beside this file, not in the folder of the output tests' own fixtures.
    return (std::filesystem::path(VELMARK_FIXTURES).parent_path() / "result" / "fixtures" / name).string();
}

inline std::string ReadResultFixture(const std::string& name)
{
    const std::string path = ResultFixturePath(name);
    EXPECT_TRUE(std::filesystem::exists(path)) << "missing fixture " << name;
    return test::ReadFile(path);
}

// UTF-8 with line feeds: readable fixtures.
inline Encoding Utf8Lf()
{
    Encoding record = Encoding::FromName(u"UTF-8");
    record.lineEnd = Encoding::kLf;
    return record;
}

class ResultFixture : public ::testing::Test {
protected:
    void Load(std::string_view firstXml, std::string_view secondXml)
    {
        first = LoadOne(firstXml);
        second = LoadOne(secondXml);
    }
    void LoadPair(const std::string& stem)
    {
        Load(ReadResultFixture(stem + "-first.xml"), ReadResultFixture(stem + "-second.xml"));
    }
    std::unique_ptr<XMLTree> LoadOne(std::string_view xml)
    {
        LoadedText loaded = LoadText(xml, options, &hooks, LoadVariant::Visual, SharedNames());
        EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded) << xml.substr(0, 200);
        return std::move(loaded.tree);
    }
    void Compare() { comparison.CompareDocuments(first->root, second->root); }

    ResultRequest Request(OutputKind kind, XMLNode* start, const Encoding& record = Utf8Lf()) const
    {
        ResultRequest request;
        request.kind = kind;
        request.start = start;
        request.sourceRecord = record;
        // As the library asks: the texts are looked through only when a document may need it.
        request.mayHoldVersion11Text =
            (!first || first->mayHoldVersion11Text) || (!second || second->mayHoldVersion11Text);
        return request;
    }
    std::string Write(const ResultRequest& request) const
    {
        ResultDocument document(options, comparison.Settings(), rules);
        StringSink sink;
        TextWriter out(sink, request.sourceRecord);
        document.Write(out, request);
        EXPECT_TRUE(out.Ok());
        return sink.Bytes();
    }
    std::string Write(OutputKind kind, XMLNode* start) const { return Write(Request(kind, start)); }

    // Compares with the fixture; a differing result is left in the build tree for a look.
    static void ExpectFixture(const std::string& actual, const std::string& name)
    {
        const std::string expected = ReadResultFixture(name);
        if (actual != expected) {
            const std::filesystem::path folder = std::filesystem::path(VELMARK_BINARY_DIR) / "result-actual";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / name, std::ios::binary) << actual;
        }
        EXPECT_EQ(actual, expected) << name << " (actual output in " << VELMARK_BINARY_DIR << "/result-actual)";
    }

    CompareOptions options;
    Rules rules{SharedNames(), options};
    RuleHooks hooks{rules};
    Comparison comparison{options, rules};
    std::unique_ptr<XMLTree> first;
    std::unique_ptr<XMLTree> second;
};

}  // namespace velmark::test
