#include "tests/engine/TestUtil.h"

#include "engine/model/Hashing.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

using testing::LoadFromString;
using testing::LoadText;

TEST(Loader, MixedContentRunsAreTrimmedAndConcatenated)
{
    auto tree = LoadFromString("<r>  a  <c/> b <d>x</d>\n c\t</r>");
    ASSERT_NE(tree->root, nullptr);
    EXPECT_EQ(tree->root->Text(), u"abc");
    EXPECT_EQ(tree->root->textLength, 3u);
    EXPECT_EQ(tree->root->childCount, 2u);
    EXPECT_EQ(tree->elementCount, 3u);
}

}  // namespace
}  // namespace velmark
