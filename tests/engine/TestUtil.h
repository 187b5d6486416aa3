#pragma once
// Building documents from XML text in tests: the real loader parses the text, so a test tree has
// the names, hashes, groups and summaries a loaded file would have. Parser messages go to a
// recording sink instead of the console. Failing checks show elements by their path
// (tests/common/NodePrinter.h).
#include "engine/loader/Loader.h"
#include "engine/model/NameTable.h"
#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"
#include "tests/common/NodePrinter.h"

#include <memory>
#include <string_view>
#include <vector>

namespace velmark::test {

// One name table for every tree of a test program, so trees built separately share name ids.
inline NameTable& SharedNames()
{
    static NameTable names;
    return names;
}

struct LoadedText {
    std::unique_ptr<XMLTree> tree = std::make_unique<XMLTree>();
    LoadOutcome outcome = LoadOutcome::Exception;
    std::vector<Message> messages;  // the boxes the load showed
};

// Loads `xml` with `options`. With `variant` Library the ignore states and summaries are
// added up while loading; the visual variant leaves summaries to the comparison.
inline LoadedText LoadText(std::string_view xml, CompareOptions options = {}, LoadHooks* hooks = nullptr,
                           LoadVariant variant = LoadVariant::Visual, NameTable& names = SharedNames())
{
    RecordingSink sink;
    MessageRouter router(&sink);
    router.SetConsoleOutput(false);
    Loader loader(options, names, router, variant);
    loader.SetHooks(hooks);
    LoadedText result;
    result.outcome = loader.LoadBuffer(xml, u"test.xml", *result.tree);
    result.messages = sink.Messages();
    return result;
}

// The tree of `xml` loaded with `options` (see LoadText).
inline std::unique_ptr<XMLTree> LoadFromString(std::string_view xml, CompareOptions options = {},
                                               LoadHooks* hooks = nullptr, LoadVariant variant = LoadVariant::Visual,
                                               NameTable& names = SharedNames())
{
    return LoadText(xml, std::move(options), hooks, variant, names).tree;
}

}  // namespace velmark::test
