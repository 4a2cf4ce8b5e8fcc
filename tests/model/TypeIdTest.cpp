/*
 * Holds the ids and names compiled into TypeId::Names against the dictionary's source text. A
 * regular expression turns the text into a table from id to name, in which each compiled entry is
 * then looked up.
 */
#include "TypeId.h"

#include "TestPaths.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The names of the dictionary source by type id.
QHash<int32_t, QString> typeNamesOfTheSource()
{
    QFile source(TestPaths::sourceDir() + QStringLiteral("/res/dictionary/30-types.txt"));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
    // MultilineOption lets ^ match at each line start, not just at the start of the text.
    const QRegularExpression type(QStringLiteral("^[a-z-]+-type (\\d+) \"([^\"]+)\""),
                                  QRegularExpression::MultilineOption);
    QHash<int32_t, QString> names;
    for (const auto &match : type.globalMatch(QString::fromUtf8(source.readAll())))
        names.insert(match.captured(1).toInt(), match.captured(2));
    return names;
}

TEST(TypeIdTest, EveryNamedIdHasItsNameInTheDictionarySource)
{
    const QHash<int32_t, QString> names = typeNamesOfTheSource();
    // Guards against a pattern that matches too little.
    ASSERT_GT(names.size(), 100);
    for (const TypeId::Name &entry : TypeId::Names)
        EXPECT_EQ(names.value(entry.id), QLatin1String(entry.name)) << entry.id;
}

} // namespace
