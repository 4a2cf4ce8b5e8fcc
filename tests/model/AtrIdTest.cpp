// The attribute ids the program names are those of the dictionary source:
// each name's id carries that code in res/dictionary/20-attributes.txt.

#include "AtrId.h"

#include "TestPaths.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(AtrIdTest, EveryNamedIdHasItsCodeInTheDictionarySource)
{
    QFile source(TestPaths::sourceDir() + QStringLiteral("/res/dictionary/20-attributes.txt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression attribute(QStringLiteral("^attribute (\\d+) \"([A-Z0-9_]+)\""),
                                       QRegularExpression::MultilineOption);
    QHash<int32_t, QString> codes;
    for (const auto &match : attribute.globalMatch(QString::fromUtf8(source.readAll())))
        codes.insert(match.captured(1).toInt(), match.captured(2));
    ASSERT_GT(codes.size(), 100);
    for (const AtrId::Code &entry : AtrId::Codes)
        EXPECT_EQ(codes.value(entry.id), QLatin1String(entry.code)) << entry.id;
}

} // namespace
