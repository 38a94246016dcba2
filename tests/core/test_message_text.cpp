#include "core/message_text.h"
#include "core/text/codec.h"

#include <gtest/gtest.h>

namespace rabesko {
namespace {

TEST(ComposeMessage, FillsPlacesInOrderAndNeverInsideAValue)
{
    struct Case
    {
        const char* text;
        std::initializer_list<std::string_view> values;
        std::string expected;
    };
    const Case cases[] = {
        {"%s に書き込めません", {"/tmp/a.ini"}, "/tmp/a.ini" + Sjis(" に書き込めません")},
        {"編集中(%s/%s):", {"3", "12"}, Sjis("編集中(3/12):")},
        // A value holding "%s" is data: the second value goes to the second place.
        {"%s と %s", {"100%s.stx", "b"}, "100%s.stx" + Sjis(" と ") + "b"},
        {"%s と %s", {"a"}, "a" + Sjis(" と %s")},
        {"%s", {"a", "b"}, "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeMessage(c.text, c.values), c.expected) << c.text;
}

} // namespace
} // namespace rabesko
