#include "MsgText.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    const char *what;
    const char *text;
    QStringList params;
    const char *expected;
};

} // namespace

// Each "%s" takes the next parameter; other markers stay as they are, a
// missing parameter leaves nothing, and the catalogue's "\n" becomes a line
// break with or without parameters.
TEST(MsgTextTest, MarkersTakeTheParametersInTurnAndEverythingElseStays)
{
    const FormatCase cases[] = {
        {"no parameters", "Line one\\nline two", {}, "Line one\nline two"},
        {"two in turn", "OT %s (id=%s)", {"Unit", "7"}, "OT Unit (id=7)"},
        {"at both ends", "%s and %s", {"a", "b"}, "a and b"},
        {"fewer parameters", "%s, %s, %s", {"x"}, "x, , "},
        {"more parameters", "only %s", {"one", "two"}, "only one"},
        {"other markers kept", "%d of %s is 90%", {"flow"}, "%d of flow is 90%"},
        {"doubled percent", "100%%s", {"p"}, "100%%s"},
        {"break with parameters", "%s\\n%s", {"a", "b"}, "a\nb"},
        {"a parameter holding a marker", "%s then %s", {"%s", "b"}, "%s then b"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(FormatMsgText(QString::fromUtf8(c.text), c.params), QString::fromUtf8(c.expected))
            << c.what;
}
