// Texts of older projects moved out of their side file into files of their own.
#include "ObjTestSupport.h"

#include "ObjLookups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ObjTest;

namespace {

// Least significant byte first, whatever the host's order. The unsigned cast keeps the shift free
// of sign bits: 7 gives 07 00 00 00, -1 gives four FF bytes.
QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

// A side file: an index of (key, offset) entries, then each text behind four
// integers whose last is its length.
QByteArray sideFile(const std::vector<std::pair<int32_t, QByteArray>> &texts,
                    int32_t damageLength = 0)
{
    QByteArray index = le32(0) + le32(int32_t(texts.size()));
    QByteArray body;
    // Offsets count from the start of the file, so the first text lies behind the 8-byte head and
    // 8 bytes per entry: at 32 for three texts.
    const int32_t start = 8 + 8 * int32_t(texts.size());
    for (const auto &[key, text] : texts) {
        // Taken before the body grows, so the offset points at the text's four integers. After a
        // 10-byte text at 32 the next one starts at 32 + 16 + 10 = 58.
        index += le32(key) + le32(start + int32_t(body.size()));
        // The damage changes the stored length only; the bytes and offsets stay right.
        body += le32(0) + le32(0) + le32(0) + le32(int32_t(text.size()) + damageLength) + text;
    }
    return index + body;
}

class OldTexts : public ObjFixture
{
protected:
    void SetUp() override
    {
        ObjFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        doc.SetPathName(m_dir.filePath(QStringLiteral("old.prj")), false);
        obj = newObj(d.activity, QStringLiteral("Plan"));
    }
    void writeSide(const QByteArray &bytes)
    {
        // Closed on leaving the method, so the bytes are on disk before the document reads them.
        QFile file(m_dir.filePath(QStringLiteral("old.tex")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString moved(int kind) const
    {
        return m_dir.filePath(QStringLiteral("datafile/%1_%2.rtf")
                                  .arg(QLatin1String(kind == 0 ? "LD" : "RM"),
                                       MakeHtmlFileName(obj, 1, nullptr, true, true)));
    }

    QTemporaryDir m_dir;
    CDictObj *obj = nullptr;
};

} // namespace

TEST_F(OldTexts, TheNewestTextOfTheKeyIsMovedTrimmed)
{
    EXPECT_EQ(CProjDoc::OldTextsPath(QStringLiteral("/p/a.b/old.prj")),
              QStringLiteral("/p/a.b/old.tex"));
    // Key 7 is there twice, and the later entry must win.
    writeSide(sideFile({{7, "{\\rtf old}"}, {9, "other"}, {7, "  {\\rtf new}\r\n"}}));
    ASSERT_TRUE(doc.MoveOldText(obj, 7, 2));
    QFile file(moved(2));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << moved(2).toStdString();
    EXPECT_EQ(file.readAll(), QByteArray("{\\rtf new}"));
}

TEST_F(OldTexts, MissingOrDamagedTextsMoveNothing)
{
    struct Case
    {
        const char *what;
        QByteArray side;
        int32_t key;
    };
    const Case cases[] = {
        {"no side file", QByteArray(), 7},
        {"key absent", sideFile({{9, "text"}}), 7},
        {"blank text", sideFile({{7, " \r\n\t "}}), 7},
        {"length past the end", sideFile({{7, "text"}}, 1000), 7},
        {"index past the end", le32(0) + le32(1000000) + le32(7), 7},
        {"negative count", le32(0) + le32(-1), 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so a side file left by an earlier case must not serve the
        // next.
        QFile::remove(m_dir.filePath(QStringLiteral("old.tex")));
        if (!c.side.isEmpty())
            writeSide(c.side);
        EXPECT_FALSE(doc.MoveOldText(obj, c.key, 0));
        EXPECT_FALSE(QFile::exists(moved(0)));
    }
}
