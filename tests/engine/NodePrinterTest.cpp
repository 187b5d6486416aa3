// Failure output names an element by its path, not its address.
#include "tests/engine/TestUtil.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

TEST(NodePrinterTest, ElementsPrintAsTheirPathOfNames)
{
    // The second i after the j has a child k, so both a sibling number and a step below it are
    // checked.
    const auto tree = test::LoadFromString("<root><list><i/><j/><i><k/></i></list></root>");
    XMLNode* list = tree->root->firstChild;
    XMLNode* second = list->lastChild;
    const XMLNode* below = second->firstChild;
    EXPECT_EQ(::testing::PrintToString(tree->root), "root");
    EXPECT_EQ(::testing::PrintToString(list->firstChild), "root/list/i") << "the first of a name has no number";
    // ElementPath counts earlier siblings with the same name id, so j is skipped and this i gets
    // 2.
    EXPECT_EQ(::testing::PrintToString(second), "root/list/i#2") << "counted among siblings of its name";
    EXPECT_EQ(::testing::PrintToString(below), "root/list/i#2/k") << "a const pointer too";
    // The cast is needed so that a null pointer prints through the XMLNode overload.
    EXPECT_EQ(::testing::PrintToString(static_cast<const XMLNode*>(nullptr)), "(null)");
}

}  // namespace
}  // namespace velmark
