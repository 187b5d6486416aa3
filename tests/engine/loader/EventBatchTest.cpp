// Events written into a batch read back the same, however the batch had to grow meanwhile.
#include "engine/loader/EventBatch.h"

#include <gtest/gtest.h>

#include <string>

namespace velmark {
namespace {

TEST(EventBatch, StringsReadBackWholeAcrossGrowth)
{
    const std::u16string longer(5000, u'x');  // more than a fresh batch holds
    std::u16string mixed;
    for (int i = 0; i < 9000; ++i)
        mixed.push_back(static_cast<char16_t>(u'a' + i % 26));
    const std::u16string strings[] = {u"", u"name", longer, u"v", mixed, u"tail"};

    EventBatch batch;
    batch.Begin(LoadEvent::Start, 3, 7);
    batch.PutCString(nullptr);
    for (const std::u16string& s : strings) {
        EXPECT_EQ(batch.PutCString(s.c_str()), s.size());
        batch.PutString(s);
    }

    EventReader events(batch);
    EXPECT_EQ(events.Kind(), LoadEvent::Start);
    EXPECT_EQ(events.GetInt(), 3);
    EXPECT_EQ(events.GetInt(), 7);
    EXPECT_EQ(events.GetString(), u"");
    for (const std::u16string& s : strings) {
        EXPECT_EQ(events.GetString(), s);
        EXPECT_EQ(events.GetString(), s);
    }
    EXPECT_TRUE(events.AtEnd());
}

}  // namespace
}  // namespace velmark
