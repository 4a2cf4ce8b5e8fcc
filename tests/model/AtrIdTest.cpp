// The attribute ids the program names are those of the dictionary source:
// each name's id carries that code in res/dictionary/20-attributes.txt.

#include "AtrId.h"
#include "CProjDoc.h"

#include "TestPaths.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The codes of the dictionary source by attribute id.
QHash<int32_t, QString> sourceCodes()
{
    // The path hangs off the source tree, so the test reads the dictionary text itself and not a
    // built copy of it.
    QFile source(TestPaths::sourceDir() + QStringLiteral("/res/dictionary/20-attributes.txt"));
    // A function that returns a value cannot use ASSERT_TRUE, so a failed open is recorded here
    // and the function goes on to return an empty hash.
    EXPECT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
    // MultilineOption lets ^ match at the start of each line, not just of the whole text. A line
    // beginning attribute 12 "SOME_CODE" gives 12 and SOME_CODE; whatever follows the closing
    // quote is ignored.
    const QRegularExpression attribute(QStringLiteral("^attribute (\\d+) \"([A-Z0-9_]+)\""),
                                       QRegularExpression::MultilineOption);
    QHash<int32_t, QString> codes;
    // Should an id occur twice, insert replaces the earlier code and the last line counts.
    for (const auto &match : attribute.globalMatch(QString::fromUtf8(source.readAll())))
        codes.insert(match.captured(1).toInt(), match.captured(2));
    return codes;
}

TEST(AtrIdTest, EveryNamedIdHasItsCodeInTheDictionarySource)
{
    const QHash<int32_t, QString> codes = sourceCodes();
    // Stops here when the file was not read or the pattern no longer fits its lines, instead of
    // failing once per entry below.
    ASSERT_GT(codes.size(), 100);
    for (const AtrId::Code &entry : AtrId::Codes)
        EXPECT_EQ(codes.value(entry.id), QLatin1String(entry.code)) << entry.id;
}

TEST(AtrIdTest, TheProjectsOwnAttributesHaveTheirCodesInTheDictionarySource)
{
    const AtrId::Code projectCodes[] = {
        {CProjDoc::AtrName, "PROJECT_NAME"},        {CProjDoc::AtrShadowX, "SHADOW_X"},
        {CProjDoc::AtrShadowY, "SHADOW_Y"},         {CProjDoc::AtrIsNew, "PROJECT_NEW"},
        {CProjDoc::AtrDescription, "PROJECT_DESC"}, {CProjDoc::AtrSetting, "PROJECT_SETTING"},
        {CProjDoc::AtrBackColour, "PROJECT_COLOR"}, {CProjDoc::AtrNoObjectText, "NO_OBJECT_TEXT"},
        {CProjDoc::AtrText, "PROJECT_TEXT"},        {CProjDoc::AtrNumber, "PROJECT_NUMBER"},
    };
    const QHash<int32_t, QString> codes = sourceCodes();
    // An id the source lacks yields a null string, which fails like a wrong code; the id is
    // printed to tell which.
    for (const AtrId::Code &entry : projectCodes)
        EXPECT_EQ(codes.value(entry.id), QLatin1String(entry.code)) << entry.id;
}

} // namespace
