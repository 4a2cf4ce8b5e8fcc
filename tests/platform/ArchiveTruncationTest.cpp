/*
 * Reads a small graph of linked objects from a fixed file, first intact and then cut or altered at
 * each byte, and checks that no object outlives a failed read. The two serial classes count their
 * live instances. readFixture() moves what it reads into a Fixture that owns the groups, so an
 * exception at any point releases what was already handed over. The test class registers both
 * classes before each test and expects the counts to be zero afterwards. One test writes the same
 * graph with Archive and compares the bytes, which ties the reader's layout to the writer's.
 */
#include "Archive.h"
#include "ArchiveException.h"
#include "ClassRegistry.h"
#include "ObList.h"
#include "SerialObject.h"

#include "TestPaths.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

// objects.bin is written by tests/data/archive/make_fixtures.py from the byte
// forms alone; these classes and readFixture() follow its layout.
namespace {

class TruncItem : public SerialObject
{
    KALV_DECLARE_CLASS(TruncItem)
public:
    TruncItem() { ++s_live; }
    // Delegates to the default constructor so that the instance is counted exactly once, matching
    // the single decrement in the destructor.
    TruncItem(const QString &n, int32_t v, double w) : TruncItem()
    {
        name = n, value = v, weight = w;
    }
    ~TruncItem() override { --s_live; }

    void Serialize(Archive &ar) override
    {
        // Both branches have to handle the fields in the same order, as nothing in the bytes names
        // them.
        if (ar.isStoring()) {
            ar << name << value << weight;
            ar.writeObject(link);
            return;
        }
        ar >> name >> value >> weight;
        bool isNew = false;
        // isNew tells whether this call created the object or met one read earlier. In an intact
        // file the target was already read as an item of a group, which owns it.
        link = ar.readObjectAs<TruncItem>(&isNew);
        if (isNew) // only a damaged file does this; keep it owned
            ownedLink.reset(link);
    }

    static inline int s_live = 0;
    QString name;
    int32_t value = 0;
    double weight = 0;
    TruncItem *link = nullptr; // not owned
    std::unique_ptr<TruncItem> ownedLink;
};

class TruncGroup : public SerialObject
{
    KALV_DECLARE_CLASS(TruncGroup)
public:
    TruncGroup() { ++s_live; }
    ~TruncGroup() override { --s_live; }

    void Serialize(Archive &ar) override
    {
        if (ar.isStoring()) {
            ar << title;
            // Items go before the references, so that a reference within the group finds its
            // object already read and does not create it.
            ObList::write(ar, items);
            ObList::writeRefs(ar, refs);
            return;
        }
        ar >> title;
        ObList::read(ar, items);
        ObList::readRefs(ar, refs);
    }

    static inline int s_live = 0;
    QString title;
    std::vector<std::unique_ptr<TruncItem>> items;
    std::vector<TruncItem *> refs; // not owned
};

KALV_IMPLEMENT_SERIAL(TruncItem, SerialObject, 1)
KALV_IMPLEMENT_SERIAL(TruncGroup, SerialObject, 1)

const QString kLatin = QString::fromUtf8("Grüße");
const QString kLong(300, QLatin1Char('x'));
const QString kChinese = QString::fromUtf8("模型数据");

QByteArray fixture()
{
    QFile file(TestPaths::data(QStringLiteral("archive/objects.bin")));
    // A file that cannot be opened gives an empty array, which SetUp() turns into a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Fixture
{
    uint32_t version = 0;
    QString latin, longText, chinese;
    uint32_t count = 0;
    // The groups own their items, and the second group refers to an item of the first. Its
    // references are plain pointers that are not followed on destruction.
    std::unique_ptr<TruncGroup> g1, g2;
    TruncGroup *again = nullptr;
    uint16_t trailer = 0;
};

// Taken by value because QBuffer needs a byte array it may modify; f keeps whatever was read
// before an exception.
void readFixture(QByteArray bytes, Fixture &f)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    ar >> f.version >> f.latin >> f.longText >> f.chinese;
    f.count = ar.readCount(2);
    bool isNew = false;
    TruncGroup *g = ar.readObjectAs<TruncGroup>(&isNew);
    // Ownership is taken only of an object created by this call. Damaged bytes can refer back to
    // an earlier object, and a second owner would delete it twice.
    if (isNew)
        f.g1.reset(g);
    g = ar.readObjectAs<TruncGroup>(&isNew);
    if (isNew)
        f.g2.reset(g);
    f.again = ar.readObjectAs<TruncGroup>(&isNew);
    if (isNew)
        delete f.again; // a damaged file; not ours to keep
    ar >> f.trailer;
}

class ArchiveTruncationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClassRegistry::add(TruncItem::staticClass());
        ClassRegistry::add(TruncGroup::staticClass());
        m_bytes = fixture();
        // Without bytes the loops over offsets would run zero times and pass.
        ASSERT_FALSE(m_bytes.isEmpty());
    }
    void TearDown() override
    {
        // The locals of the test body are gone by now, so any remaining instance is a leak.
        EXPECT_EQ(TruncItem::s_live, 0);
        EXPECT_EQ(TruncGroup::s_live, 0);
    }
    QByteArray m_bytes;
};

} // namespace

TEST_F(ArchiveTruncationTest, WriterMatchesTheIndependentFixture)
{
    TruncGroup g1, g2;
    g1.title = QStringLiteral("G");
    g1.items.push_back(std::make_unique<TruncItem>(QStringLiteral("a"), 1, 1.5));
    g1.items.push_back(std::make_unique<TruncItem>(QStringLiteral("b"), -2, 0.0));
    // The second item links back to the first, which is written before it. The second group then
    // refers to that same item, although the first group owns it.
    g1.items[1]->link = g1.items[0].get();
    g1.refs = {g1.items[1].get(), nullptr};
    g2.title = QStringLiteral("H");
    g2.refs = {g1.items[0].get()};

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        Archive ar(&buffer, Archive::Store);
        ar << uint32_t(30500000) << kLatin << kLong << kChinese;
        ar.writeCount(3);
        ar.writeObject(&g1);
        ar.writeObject(&g2);
        // The same group again: the reader must get back the object it already has, not a copy.
        ar.writeObject(&g1);
        ar << uint16_t(0xBEEF);
    }
    EXPECT_EQ(bytes.toHex(), m_bytes.toHex());
}

TEST_F(ArchiveTruncationTest, ReadsTheFixture)
{
    Fixture f;
    readFixture(m_bytes, f);
    EXPECT_EQ(f.version, 30500000u);
    EXPECT_EQ(f.latin, kLatin);
    EXPECT_EQ(f.longText, kLong);
    EXPECT_EQ(f.chinese, kChinese);
    EXPECT_EQ(f.count, 3u);
    ASSERT_TRUE(f.g1 && f.g2);
    EXPECT_EQ(f.again, f.g1.get());
    ASSERT_EQ(f.g1->items.size(), 2u);
    TruncItem *a = f.g1->items[0].get();
    TruncItem *b = f.g1->items[1].get();
    EXPECT_EQ(a->name, QStringLiteral("a"));
    EXPECT_EQ(a->weight, 1.5);
    EXPECT_EQ(a->link, nullptr);
    EXPECT_EQ(b->value, -2);
    EXPECT_EQ(b->link, a);
    EXPECT_EQ(f.g1->refs, (std::vector<TruncItem *>{b, nullptr}));
    EXPECT_EQ(f.g2->title, QStringLiteral("H"));
    EXPECT_TRUE(f.g2->items.empty());
    EXPECT_EQ(f.g2->refs, std::vector<TruncItem *>{a});
    EXPECT_EQ(f.trailer, 0xBEEF);
}

TEST_F(ArchiveTruncationTest, CutAtEveryOffsetFailsCleanly)
{
    // The full length is left out, because every shorter one has to fail. The cause starts as
    // None, so a cut that reads through without an exception fails the check below.
    for (qsizetype cut = 0; cut < m_bytes.size(); ++cut) {
        int cause = ArchiveException::None;
        try {
            // Declared inside the try block, so it is destroyed before the instances are counted.
            Fixture f;
            readFixture(m_bytes.left(cut), f);
        } catch (const ArchiveException &e) {
            cause = e.cause();
        }
        EXPECT_TRUE(cause == ArchiveException::EndOfFile || cause == ArchiveException::BadIndex)
            << "cut at " << cut << ": cause " << cause;
        // Stops the test at once, since a leaked object would spoil the count for each later cut.
        ASSERT_EQ(TruncItem::s_live + TruncGroup::s_live, 0) << "cut at " << cut;
    }
}

// Damage anywhere may read as other values or fail, but never crashes or leaks.
TEST_F(ArchiveTruncationTest, FlippedBytesNeverCrash)
{
    int failures = 0;
    for (qsizetype at = 0; at < m_bytes.size(); ++at) {
        // Flips the lowest bit, the highest bit or all bits: 0x05 becomes 0x04, 0x85 or 0xFA. No
        // mask is zero, so the byte always changes.
        for (const char mask : {char(0x01), char(0x80), char(0xFF)}) {
            QByteArray damaged = m_bytes;
            damaged[at] = char(damaged[at] ^ mask);
            try {
                Fixture f;
                readFixture(damaged, f);
            } catch (const ArchiveException &) {
                ++failures;
            }
            ASSERT_EQ(TruncItem::s_live + TruncGroup::s_live, 0) << "byte " << at;
        }
    }
    // Shows that at least some damage is noticed; which bytes cause a failure is left open.
    EXPECT_GT(failures, 0);
}
