/*
 * Stores projects, loads them back and compares the outcome with what went in. A test either
 * builds objects in the fixture's document or puts the bytes of a project together by hand, then
 * loads them into a fresh CProjDoc: OnOpenDocument takes a compound file on disk, LoadContents the
 * bare "Contents" bytes. The type dictionary belongs to the fixture and outlives each document, so
 * the user-attribute conflicts come from storing first, changing the dictionary next and loading
 * last. Messages gather in m_prompt.boxes, which is why tests that count them in a loop clear it
 * on each pass.
 */
#include "ObjTestSupport.h"

#include "AttrMatching.h"

#include "ArchiveException.h"
#include "CompoundFile.h"
#include "CompoundFileWriter.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace ObjTest;

namespace {

// Answers the matching dialog from a function.
class ScriptedChooser : public AtrMatchChooser
{
public:
    using Script =
        std::function<bool(CObjType *, AtrTranslationList &, std::vector<AtrCreation> &)>;
    explicit ScriptedChooser(Script script) : m_script(std::move(script)) {}
    bool chooseMatches(CObjType *type, AtrTranslationList &records,
                       std::vector<AtrCreation> &toCreate) override
    {
        // Counted before the script runs, so a test can tell that the load got as far as asking,
        // whatever the script answers.
        ++calls;
        return m_script(type, records, toCreate);
    }
    int calls = 0;

private:
    Script m_script;
};

// The four bytes of v, lowest first, as the archive holds its integers: 0x112233 gives 33 22 11
// 00. Tests use it to write counts, ids and numbers into a stream by hand.
QByteArray le32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// The bytes of a saved file's "Contents" stream. A file that does not open yields an empty array,
// not a failure, so two results may be compared only once one of them is known to hold something.
QByteArray contentsOf(const QString &path)
{
    CompoundFile file;
    QByteArray bytes;
    if (file.open(path, CompoundFile::ReadOnly))
        file.root().readStream(QStringLiteral("Contents"), &bytes);
    return bytes;
}

class ProjectFileTest : public ObjFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the tests rely on its document, types and prompt. A
        // failed assertion here keeps the test body from running, so no test writes to a directory
        // that was not made.
        ObjFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { ObjFixture::TearDown(); }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A project with objects of several types, a relation through an
    // intermediate object, texts, numbers and a user-defined value.
    void buildProject()
    {
        CDictObj *a = newObj(d.activity, QStringLiteral("Plan"));
        CDictObj *b = newObj(d.activity, QStringLiteral("Do"));
        CDictObj *p = newObj(d.person, QStringLiteral("Ann"));
        CDictObj *dec = newObj(d.decision, QStringLiteral("Check"));
        // The arguments are type, source, target. Plan is the source of one relation and the
        // target of the two that follow, which gives the one outgoing and two incoming relations
        // checked after reopening.
        newRel(d.sub, a, b);
        newRel(d.outcome, dec, a);
        newRel(d.assigned, p, a);
        inTrx([&] {
            a->SetAtrValue(CObj::SetUndo, &doc, d.user,
                           Variant::fromString(QStringLiteral("mine")));
            a->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(42));
            // A letter outside ASCII, so that the stored project also takes text encoding through
            // the round trip.
            p->SetAtrValue(CObj::SetUndo, &doc, d.text,
                           Variant::fromString(QStringLiteral("tête")));
        });
    }

    QByteArray storedContents()
    {
        // EXPECT, because a fatal assertion cannot be used in a function that returns a value;
        // after a failure the caller goes on with whatever bytes there are.
        QByteArray bytes;
        EXPECT_TRUE(doc.StoreContents(&bytes));
        return bytes;
    }

    // The first dictionary object of that name, or null. The list also holds objects of other
    // classes, so the kind is checked before the cast. The pointer is borrowed from the document's
    // list and must not be used after the document is gone.
    CDictObj *findByName(CProjDoc &in, const QString &name)
    {
        for (const auto &obj : in.GetObjList()) {
            if (obj->GetName() == name && obj->isKindOf(CDictObj::staticClass()))
                return static_cast<CDictObj *>(obj.get());
        }
        return nullptr;
    }

    // Removes the directory and the files in it when the fixture is destroyed, so each test may
    // use the same plain file names.
    QTemporaryDir m_dir;
};

// Saves, reopens and saves again. Equal streams show more than the checks on single values do:
// whatever the first save wrote was read and written back in the same order and form.
TEST_F(ProjectFileTest, SavedProjectReopensAndSavesAgainWithAnIdenticalContentsStream)
{
    buildProject();
    ASSERT_TRUE(doc.OnSaveDocument(path("one.prj")));
    EXPECT_FALSE(doc.IsChangedSinceSave());

    CProjDoc reopened;
    QString error;
    ASSERT_TRUE(reopened.OnOpenDocument(path("one.prj"), &error)) << error.toStdString();
    EXPECT_EQ(reopened.GetObjList().size(), doc.GetObjList().size());
    CDictObj *a = findByName(reopened, QStringLiteral("Plan"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAtrValueText(d.user->m_id), QStringLiteral("mine"));
    EXPECT_EQ(a->m_outgoing.size(), 1u);
    EXPECT_EQ(a->m_incoming.size(), 2u);
    EXPECT_EQ(reopened.highestObjId(), doc.highestObjId());
    // Plan and Do are the two activities; the counter has to be rebuilt by the load, since the
    // reopened document created neither of them itself.
    EXPECT_EQ(reopened.GetTypeCounter(d.activity, false), 2);

    ASSERT_TRUE(reopened.OnSaveDocument(path("two.prj"), &error)) << error.toStdString();
    const QByteArray first = contentsOf(path("one.prj"));
    // Without this, two files that could not be read would both give empty arrays and the
    // comparison below would pass.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(contentsOf(path("two.prj")), first);

    // An independent reader of compound files sees the stream.
    QProcess olefile;
    // Needs Python at this path with the olefile module installed. The script prints the stream
    // names and the size of "Contents"; if the module is missing, the exit code and the error
    // output below tell so.
    olefile.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                                  "print(o.listdir(), o.get_size('Contents'))"),
                   path("two.prj")});
    ASSERT_TRUE(olefile.waitForFinished(30000));
    const QString listing = QString::fromUtf8(olefile.readAllStandardOutput());
    EXPECT_EQ(olefile.exitCode(), 0) << olefile.readAllStandardError().toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("['Contents']"))) << listing.toStdString();
    // Only the digits of the size are looked for in the printed line, so the check does not depend
    // on how the rest is laid out.
    EXPECT_TRUE(listing.contains(QString::number(first.size()))) << listing.toStdString();
}

// Each relation list of an object opened from a file holds its relations,
// each once, in the order the file holds them.
TEST_F(ProjectFileTest, AnOpenedObjectsRelationListsHoldTheirRelationsInTheFilesOrder)
{
    CDictObj *hub = newObj(d.activity, QStringLiteral("Hub"));
    // Outgoing and incoming relations are made in turn, so they are not created in two separate
    // runs; each list must still come out as 0 to 4 by itself.
    for (int i = 0; i < 5; ++i) {
        newRel(d.sub, hub, newObj(d.activity, QStringLiteral("Step %1").arg(i)));
        newRel(d.assigned, newObj(d.person, QStringLiteral("Person %1").arg(i)), hub);
    }
    ASSERT_TRUE(doc.OnSaveDocument(path("hub.prj")));

    CProjDoc reopened;
    QString error;
    ASSERT_TRUE(reopened.OnOpenDocument(path("hub.prj"), &error)) << error.toStdString();
    const CDictObj *opened = findByName(reopened, QStringLiteral("Hub"));
    ASSERT_NE(opened, nullptr);
    QStringList steps, people;
    for (const CDictRel *rel : opened->m_outgoing) {
        EXPECT_EQ(rel->m_source, opened);
        steps << rel->m_target->GetName();
    }
    for (const CDictRel *rel : opened->m_incoming) {
        EXPECT_EQ(rel->m_target, opened);
        people << rel->m_source->GetName();
    }
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Step 0"), QStringLiteral("Step 1"),
                                  QStringLiteral("Step 2"), QStringLiteral("Step 3"),
                                  QStringLiteral("Step 4")}));
    EXPECT_EQ(people, (QStringList{QStringLiteral("Person 0"), QStringLiteral("Person 1"),
                                   QStringLiteral("Person 2"), QStringLiteral("Person 3"),
                                   QStringLiteral("Person 4")}));
    // The other end of a relation has to be linked too: Step 3 holds the one relation whose source
    // is the hub.
    const CDictObj *step = findByName(reopened, QStringLiteral("Step 3"));
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->m_incoming.size(), 1u);
    EXPECT_EQ(step->m_incoming[0]->m_source, opened);
}

// Puts an embedded item into a project by hand: its record at the end of the archive and its
// storage beside the "Contents" stream. The number 3 joins the two, as the storage is named
// "Embedding 3". After opening and saving, the storage's class id, its stream and the whole
// archive must be the same as before.
TEST_F(ProjectFileTest, EmbeddedItemsAreKeptByteForByteWithTheirClassIds)
{
    buildProject();
    // The project's archive ends with its item list: one item, number 3.
    QByteArray contents = storedContents();
    // The last four bytes are the item count, zero in this project. They make way for a count of 1
    // and the item's record.
    contents.chop(4);
    contents += le32(1);
    const QByteArray className("CProjDocItem");
    // Introduces a class in the archive: the mark FF FF, schema 1 in two bytes, then the length of
    // the name in two bytes, here 12 and 0, and the name without a terminator.
    contents += QByteArray("\xFF\xFF\x01\x00", 4) + char(className.size()) + '\0' + className;
    // The item's own fields: its number, 3, and its aspect, 1.
    contents += le32(3) + le32(1);

    const QByteArray clsid = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    static const char rawPayload[] = "\x01Ole10Native\x00\xFF data";
    // The payload has a zero byte in the middle, so its length is given; taking it as a C string
    // would stop there. The 1 taken off is the terminator the compiler adds.
    const QByteArray payload(rawPayload, sizeof rawPayload - 1);
    {
        // The block ends the writer's life before the file is opened for reading.
        CompoundFileWriter writer(path("items.prj"));
        ASSERT_TRUE(writer.open());
        writer.writeStream(QStringLiteral("Contents"), contents);
        writer.beginStorage(QStringLiteral("Embedding 3"), clsid);
        writer.writeStream(QStringLiteral("\x01Ole"), payload);
        writer.endStorage();
        ASSERT_TRUE(writer.commit());
    }

    CProjDoc opened;
    QString error;
    ASSERT_TRUE(opened.OnOpenDocument(path("items.prj"), &error)) << error.toStdString();
    ASSERT_EQ(opened.embeddedItems().size(), 1u);
    EXPECT_EQ(opened.embeddedItems()[0].number, 3u);
    ASSERT_TRUE(opened.OnSaveDocument(path("items2.prj"), &error)) << error.toStdString();

    CompoundFile saved;
    ASSERT_TRUE(saved.open(path("items2.prj"), CompoundFile::ReadOnly));
    const CompoundStorage item = saved.root().storage(QStringLiteral("Embedding 3"));
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(item.classId(), clsid);
    QByteArray copied;
    ASSERT_TRUE(item.readStream(QStringLiteral("\x01Ole"), &copied));
    EXPECT_EQ(copied, payload);
    EXPECT_EQ(contentsOf(path("items2.prj")), contents);
}

TEST_F(ProjectFileTest, TwoEmbeddedItemsSaveReopenAndSaveAgainUnchanged)
{
    // An empty project's archive holds no object before its item list, so the
    // item class takes index 1 and the records 2 and 3.
    CProjDoc empty;
    empty.OnNewDocument();
    QByteArray contents;
    ASSERT_TRUE(empty.StoreContents(&contents));
    contents.chop(4);
    contents += le32(2);
    const QByteArray className("CProjDocItem");
    contents += QByteArray("\xFF\xFF\x01\x00", 4) + char(className.size()) + '\0' + className;
    contents += le32(3) + le32(1);
    // The class was named by the first item, so the second only refers to it: the bytes 01 80 are
    // 0x8001, the class bit 0x8000 with index 1. Then come number 5 and aspect 2.
    contents += QByteArray("\x01\x80", 2) + le32(5) + le32(2);
    {
        CompoundFileWriter writer(path("two.prj"));
        ASSERT_TRUE(writer.open());
        writer.writeStream(QStringLiteral("Contents"), contents);
        for (const char *name : {"Embedding 3", "Embedding 5"}) {
            writer.beginStorage(QString::fromLatin1(name));
            // Each stream holds the name of its own storage, so data that ended up under the wrong
            // item would show in the check below.
            writer.writeStream(QStringLiteral("CONTENTS"), QByteArray(name));
            writer.endStorage();
        }
        ASSERT_TRUE(writer.commit());
    }

    QString error;
    QString from = path("two.prj");
    // The first pass opens the file made by hand and saves two-a; the second opens two-a and saves
    // two-b. So the program's own output is read again as well, and both results must equal the
    // hand-made archive.
    for (const char *to : {"two-a.prj", "two-b.prj"}) {
        CProjDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(from, &error)) << to << error.toStdString();
        const auto items = opened.embeddedItems();
        ASSERT_EQ(items.size(), 2u) << to;
        EXPECT_EQ(items[0].number, 3u);
        EXPECT_EQ(items[1].number, 5u);
        EXPECT_EQ(items[1].aspect, 2u);
        ASSERT_TRUE(opened.OnSaveDocument(path(to), &error)) << to << error.toStdString();
        EXPECT_EQ(contentsOf(path(to)), contents) << to;
        CompoundFile saved;
        ASSERT_TRUE(saved.open(path(to), CompoundFile::ReadOnly));
        QByteArray data;
        ASSERT_TRUE(saved.root()
                        .storage(QStringLiteral("Embedding 5"))
                        .readStream(QStringLiteral("CONTENTS"), &data));
        EXPECT_EQ(data, QByteArray("Embedding 5"));
        from = path(to);
    }
}

// The header of a project file of a given version, with empty dictionary
// blocks, no objects and no items.
QByteArray syntheticProject(uint32_t version, bool with1080, bool with1111, bool withBrush,
                            bool with30200000)
{
    // The flags say which optional fields are written and are not derived from the version, so the
    // caller must pass the set that belongs to it. A wrong pair shifts every later field. The
    // order of the writes is the order in which the loader reads.
    return TypeDictTest::store([&](Archive &ar) {
        ar << int32_t(version) << QStringLiteral("Old project");
        if (with1080)
            ar << QStringLiteral("second");
        ar << OleDate(40000.5) << uint32_t(0) << int32_t(5) << int32_t(-5);
        if (with1111)
            ar << int32_t(7);
        if (withBrush)
            ar << uint32_t(1) << uint32_t(0x112233) << int32_t(2);
        if (with30200000)
            ar << QStringLiteral("none") << QStringLiteral("dots") << int32_t(9);
        ar << uint32_t(0) << uint32_t(0) << uint32_t(0) << uint32_t(0); // blocks 13-16
        ar.writeCount(0);                                               // object list
        ar << uint32_t(0);                                              // items
    });
}

// Loads one header for each version at which the layout or the upgrade changes. Fields the file
// lacks must get their defaults, and fields it holds must be kept.
TEST_F(ProjectFileTest, OlderHeadersLoadThroughTheirThresholds)
{
    struct Case
    {
        uint32_t version;
        bool with1080, with1111, withBrush, with30200000;
        const char *text1080;
        int32_t i1015, i1016, i1111;
        uint32_t colour, style;
        int32_t hatch;
        const char *text1118;
        int32_t i1120;
    };
    // All files store 5 and -5 for 1015 and 1016, but version 10000003 must load as 36 and -36,
    // while 10100000 keeps them. Text 1080 comes in at 10100001, 1111 by 30000000, the brush by
    // 30100000, and 1118 and 1120 by 30200000. The rows before each of these expect the default,
    // such as colour 0xBFBFBF.
    const Case cases[] = {
        {10000003, false, false, false, false, "", 36, -36, 0, 0xBFBFBF, 0, 4,
         "<No Object specified>", 1},
        {10100000, false, false, false, false, "", 5, -5, 0, 0xBFBFBF, 0, 4,
         "<No Object specified>", 1},
        {10100001, true, false, false, false, "second", 5, -5, 0, 0xBFBFBF, 0, 4,
         "<No Object specified>", 1},
        {30000000, true, true, false, false, "second", 5, -5, 7, 0xBFBFBF, 0, 4,
         "<No Object specified>", 1},
        {30100000, true, true, true, false, "second", 5, -5, 7, 0x112233, 1, 2,
         "<No Object specified>", 1},
        {30200000, true, true, true, true, "second", 5, -5, 7, 0x112233, 1, 2, "none", 9},
        {30500000, true, true, true, true, "second", 5, -5, 7, 0x112233, 1, 2, "none", 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        CProjDoc loaded;
        QString error;
        ASSERT_TRUE(loaded.LoadContents(
            syntheticProject(c.version, c.with1080, c.with1111, c.withBrush, c.with30200000),
            QStringLiteral("old.prj"), &error))
            << error.toStdString();
        Variant v;
        // Asks the document for one of its own attributes. The id set on an otherwise empty
        // CAtrType is enough for these lookups, and the value is returned as a copy, since v is
        // overwritten by the next call.
        const auto value = [&](int32_t id) {
            CAtrType atr;
            atr.m_id = id;
            loaded.GetAtrValue(&atr, v);
            return v;
        };
        EXPECT_EQ(loaded.projectName(), QStringLiteral("Old project"));
        EXPECT_EQ(value(1080).stringValue(), QString::fromUtf8(c.text1080));
        EXPECT_EQ(value(1015).longValue(), c.i1015);
        EXPECT_EQ(value(1016).longValue(), c.i1016);
        EXPECT_EQ(value(1111).longValue(), c.i1111);
        EXPECT_EQ(loaded.backgroundBrush().colour, c.colour);
        EXPECT_EQ(loaded.backgroundBrush().style, c.style);
        EXPECT_EQ(loaded.backgroundBrush().hatch, c.hatch);
        EXPECT_EQ(value(1118).stringValue(), QString::fromUtf8(c.text1118));
        EXPECT_EQ(value(1120).longValue(), c.i1120);
        // The upgrade leaves no undo and keeps the file's date.
        EXPECT_TRUE(loaded.undoList().empty());
        EXPECT_TRUE(loaded.documentDate() == OleDate(40000.5));
        EXPECT_FALSE(loaded.IsChangedSinceSave());
        EXPECT_EQ(loaded.version(), ModelState::ProgramVersion);
    }
}

TEST_F(ProjectFileTest, RefusedFilesFailWithTheirText)
{
    struct Case
    {
        QByteArray contents;
        bool readOnly;
        const char *text;
    };
    // The first file is one step newer than the program and is refused even with write access. The
    // second is older, and is refused only because the document is read-only: the same version
    // loads in the test of older headers.
    const Case cases[] = {
        {syntheticProject(30500001, true, true, true, true), false,
         "ERROR: Kalvenorium has version 3.5.0.0, and you tried to open a project with version "
         "3.5.0.1!"},
        {syntheticProject(30200000, true, true, true, true), true,
         "ERROR: You cannot open a ReadOnly project that is created with a previous version of "
         "Kalvenorium (Project-Version 3.2.0.0, Kalvenorium-Version 3.5.0.0)!\n\nFor this you "
         "need Write-access!"},
    };
    // Each refusal shows one box and also reports the file name once in the error, and it leaves
    // no objects behind.
    for (const Case &c : cases) {
        m_prompt.boxes.clear();
        CProjDoc loaded;
        loaded.setReadOnly(c.readOnly);
        QString error;
        EXPECT_FALSE(loaded.LoadContents(c.contents, QStringLiteral("p.prj"), &error));
        ASSERT_EQ(m_prompt.boxes.size(), 1);
        EXPECT_EQ(m_prompt.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(error.count(QStringLiteral("p.prj")), 1) << error.toStdString();
        EXPECT_TRUE(loaded.GetObjList().empty());
    }
}

TEST_F(ProjectFileTest, DamagedContentsFailWithTheArchiveMessageAndTheFileName)
{
    buildProject();
    const QByteArray contents = storedContents();
    // The cut takes the item count and the bytes before it, so the archive runs out in the middle
    // of a read, after objects have been loaded or begun. None of them may stay in the document.
    CProjDoc loaded;
    QString error;
    EXPECT_FALSE(loaded.LoadContents(contents.left(contents.size() - 30), QStringLiteral("cut.prj"),
                                     &error));
    // Named once, whether the cause names it too or not.
    EXPECT_EQ(error.count(QStringLiteral("cut.prj")), 1) << error.toStdString();
    EXPECT_TRUE(error.contains(ArchiveException::causeText(ArchiveException::EndOfFile)))
        << error.toStdString();
    EXPECT_TRUE(loaded.GetObjList().empty());

    // Not a compound file at all.
    TypeDictTest::writeBytes(path("junk.prj"), QByteArray(600, 'x'));
    EXPECT_FALSE(loaded.OnOpenDocument(path("junk.prj"), &error));
    EXPECT_EQ(error.count(QStringLiteral("junk.prj")), 1) << error.toStdString();
}

// ---- User-defined attributes ------------------------------------------------

class ProjectUserAtrTest : public ProjectFileTest
{
protected:
    // A project whose activity "Plan" holds "mine" in user attribute 2004.
    QByteArray savedWithUserValue()
    {
        buildProject();
        return storedContents();
    }
    // Adds a user-defined text attribute to the activity type. The slot count has to grow with the
    // attribute list, as the type's user slots are counted apart from it.
    CAtrType *addUserAtr(int32_t id, const char *code, int slot)
    {
        CAtrType *atr = slotAtr(m_scope.dictionary(), id, code, CAtrType::DtString, slot,
                                CAtrType::FlagUserDefined);
        d.activity->appendAtrType(atr);
        ++d.activity->m_userSlots;
        return atr;
    }
};

TEST_F(ProjectUserAtrTest, ValuesAreKeptUnderAnExtendedDictionary)
{
    // Stored before the attribute is added, so the file knows one user attribute and the
    // dictionary two.
    const QByteArray contents = savedWithUserValue();
    CAtrType *added = addUserAtr(2005, "ADDED", 5);

    CProjDoc loaded;
    QString error;
    ASSERT_TRUE(loaded.LoadContents(contents, QStringLiteral("p.prj"), &error))
        << error.toStdString();
    CDictObj *a = findByName(loaded, QStringLiteral("Plan"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAtrValueText(d.user->m_id), QStringLiteral("mine"));
    // The added attribute has no value in the file and must read as empty, not pick up the value
    // of its neighbour.
    EXPECT_EQ(a->GetAtrValueText(added->m_id), QString());
    EXPECT_EQ(a->GetAtrValueText(d.number->m_id), QStringLiteral("42"));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    // The read's tables are gone once it ends.
    EXPECT_EQ(AtrTranslationTables::user(d.activity), nullptr);
}

TEST_F(ProjectUserAtrTest, RenamedAttributeIsMatchedThroughTheChooser)
{
    const QByteArray contents = savedWithUserValue();
    // The id stays the same and only the code changes. That is enough for the stored attribute to
    // count as unmatched and for the chooser to be asked.
    d.user->m_code = QStringLiteral("RENAMED");

    ScriptedChooser chooser(
        [](CObjType *, AtrTranslationList &records, std::vector<AtrCreation> &out) {
            // One entry is open on each side: the attribute in the file and the renamed one in the
            // dictionary. Pairing them and accepting sends the stored "mine" to the renamed
            // attribute.
            AtrMatchSession session(nullptr, records);
            EXPECT_EQ(session.rightCount(), 1);
            EXPECT_EQ(session.leftCount(), 1);
            session.select(0, 0);
            EXPECT_TRUE(session.match());
            session.accept(out);
            return true;
        });
    CProjDoc loaded;
    loaded.setAtrMatchChooser(&chooser);
    QString error;
    ASSERT_TRUE(loaded.LoadContents(contents, QStringLiteral("p.prj"), &error))
        << error.toStdString();
    EXPECT_EQ(chooser.calls, 1);
    CDictObj *a = findByName(loaded, QStringLiteral("Plan"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAtrValueText(d.user->m_id), QStringLiteral("mine"));
}

TEST_F(ProjectUserAtrTest, ConflictingLoadsAreRefusedWithTheirText)
{
    const QByteArray contents = savedWithUserValue();
    d.user->m_code = QStringLiteral("RENAMED");

    struct Case
    {
        bool readOnly;
        int openProjects;
        QString text;
    };
    // The rows follow the conditions for asking at all: write access, then no other project open.
    // The last row meets both, so the load reaches the chooser, and none was set.
    const Case cases[] = {
        {true, 1,
         QStringLiteral("The project you want to open is saved with another definition. "
                        "You can only open this project if you have write-access!")},
        {false, 2,
         QStringLiteral("The project you want to open is saved with another definition. "
                        "To open this project, first close all other projects!")},
        // Nobody to ask: the default chooser gives up.
        {false, 1,
         QStringLiteral("Cancelled translation of userdefined attributes of Name ACT. "
                        "Projectfile will be closed!")},
    };
    for (const Case &c : cases) {
        m_prompt.boxes.clear();
        services.openProjectCountFn = [&c] { return c.openProjects; };
        CProjDoc loaded;
        loaded.setReadOnly(c.readOnly);
        QString error;
        EXPECT_FALSE(loaded.LoadContents(contents, QStringLiteral("p.prj"), &error));
        ASSERT_EQ(m_prompt.boxes.size(), 1);
        EXPECT_EQ(m_prompt.boxes[0].text, c.text);
        EXPECT_TRUE(error.contains(c.text));
    }
}

TEST_F(ProjectUserAtrTest, CreatedAttributesReachTheDictionaryOnlyWhenTheLoadSucceeds)
{
    const QByteArray contents = savedWithUserValue();
    d.user->m_code = QStringLiteral("RENAMED");
    int saves = 0;
    services.saveOptionsFn = [&] {
        ++saves;
        return true;
    };
    const auto create = [](CObjType *, AtrTranslationList &records, std::vector<AtrCreation> &out) {
        AtrMatchSession session(nullptr, records);
        // With -1 for one side, only a single entry is selected. There is nothing to pair it with,
        // so it is made into a new attribute.
        session.select(-1, 0);
        EXPECT_TRUE(session.createNew());
        session.accept(out);
        return true;
    };
    // Taken before either load, so that the first can be shown to change nothing and the second to
    // add exactly one attribute.
    const size_t atrCount = m_scope.dictionary().AtrTypeList.size();
    const auto atrsOfActivity = d.activity->m_atrTypes.size();

    // A load that fails after the matching leaves the dictionary as it was.
    {
        ScriptedChooser chooser(create);
        CProjDoc loaded;
        loaded.setAtrMatchChooser(&chooser);
        // Ten bytes short, the stream still holds the attribute block whole. The chooser is
        // therefore called and asks for a new attribute, and the load fails only later, which must
        // drop that request without saving the options.
        EXPECT_FALSE(
            loaded.LoadContents(contents.left(contents.size() - 10), QStringLiteral("p.prj")));
        EXPECT_EQ(chooser.calls, 1);
        EXPECT_EQ(m_scope.dictionary().AtrTypeList.size(), atrCount);
        EXPECT_EQ(d.activity->m_atrTypes.size(), atrsOfActivity);
        EXPECT_EQ(d.activity->m_userSlots, 1);
        EXPECT_EQ(saves, 0);
    }

    ScriptedChooser chooser(create);
    CProjDoc loaded;
    loaded.setAtrMatchChooser(&chooser);
    QString error;
    ASSERT_TRUE(loaded.LoadContents(contents, QStringLiteral("p.prj"), &error))
        << error.toStdString();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(ModelState::optionsModified());
    ASSERT_EQ(m_scope.dictionary().AtrTypeList.size(), atrCount + 1);
    // The new attribute is the last in the list. It takes the code stored in the file, USER, which
    // is free again because the dictionary's own attribute was renamed.
    CAtrType *created = m_scope.dictionary().AtrTypeList.back().get();
    EXPECT_EQ(created->m_code, QStringLiteral("USER"));
    EXPECT_TRUE(created->isUserDefined());
    EXPECT_NE(created->m_id, d.user->m_id); // the stored id was taken
    CDictObj *a = findByName(loaded, QStringLiteral("Plan"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAtrValueText(created->m_id), QStringLiteral("mine"));
    // The value went to the created attribute alone; the renamed one, although it has the stored
    // id, must stay empty.
    EXPECT_EQ(a->GetAtrValueText(d.user->m_id), QString());
}

// The user-attribute block alone: a count, then per type its id, kind and entries.
QByteArray withUserAtrBlock(const QByteArray &contents, const QByteArray &block,
                            qsizetype oldBlockPos, qsizetype oldBlockSize)
{
    QByteArray out = contents;
    // The new block may be longer or shorter than the old one; the bytes behind it simply move
    // along.
    out.replace(oldBlockPos, oldBlockSize, block);
    return out;
}

TEST_F(ProjectUserAtrTest, PassedOverAndUnknownTypesInTheUserAttributeBlock)
{
    // A project of this dictionary, minus its user attribute, so that every
    // type's record is 12 bytes; the block begins after the header.
    d.activity->m_atrTypes.pop_back();
    // The slot count goes down together with the attribute removed above, so that the two agree
    // when the project is stored.
    d.activity->m_userSlots = 0;
    CProjDoc empty;
    empty.OnNewDocument();
    QByteArray contents;
    ASSERT_TRUE(empty.StoreContents(&contents));
    // version, two empty texts, date, count, three integers, brush, 1118, 1119, 1120
    const qsizetype headerSize = 4 + 1 + 1 + 12 + 4 + 3 * 4 + 12 + 22 + 4 + 4;
    const qsizetype types = qsizetype(m_scope.dictionary().ObjTypeList.size());
    // Guards the computed header size of 76 bytes: the block starts with the number of types.
    // Should the header ever change its length, the test stops here instead of replacing the wrong
    // bytes.
    ASSERT_EQ(contents.mid(headerSize, 4), le32(uint32_t(types)));
    // The count, then for each type its id, kind and a zero entry count, four bytes each. Three
    // types would take 4 + 36 = 40 bytes.
    const qsizetype blockSize = 4 + 12 * types;

    // Builds one type's record. An entry is the attribute's id, its kind and its name behind a
    // single length byte, so names must be short. The entry 7001 "ONE" takes 4 + 4 + 1 + 3 = 12
    // bytes.
    const auto typeRecord = [](int32_t id, const QList<QPair<int32_t, QByteArray>> &entries) {
        QByteArray r = le32(uint32_t(id)) + le32(1) + le32(uint32_t(entries.size()));
        for (const auto &[atrId, name] : entries)
            r += le32(uint32_t(atrId)) + le32(1) + char(name.size()) + name;
        return r;
    };
    // Type 119 with two entries is passed over whole.
    QByteArray block =
        le32(2) + typeRecord(119, {{7001, "ONE"}, {7002, "TWO"}}) + typeRecord(d.person->m_id, {});
    // The person record comes second on purpose: it is found only if both entries of type 119 were
    // read to their end. Had they been left in the stream, their bytes would be taken for the next
    // type.
    CProjDoc loaded;
    QString error;
    EXPECT_TRUE(loaded.LoadContents(withUserAtrBlock(contents, block, headerSize, blockSize),
                                    QStringLiteral("p.prj"), &error))
        << error.toStdString();

    // A type the dictionary lacks fails the load and names the id.
    block = le32(1) + typeRecord(9999, {});
    m_prompt.boxes.clear();
    EXPECT_FALSE(loaded.LoadContents(withUserAtrBlock(contents, block, headerSize, blockSize),
                                     QStringLiteral("p.prj"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("9999"))) << error.toStdString();
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_TRUE(m_prompt.boxes[0].text.contains(QStringLiteral("9999")));
}

// Damages a good stream in a thousand ways. Each load must either succeed, and then the document
// can be stored again, or fail with the file's name in the error and no objects left.
TEST_F(ProjectFileTest, ThousandMutationsOfAContentsStreamFailCleanlyOrLoad)
{
    buildProject();
    const QByteArray contents = storedContents();
    ASSERT_FALSE(contents.isEmpty());
    // Refusals ask the user; every question gets its default answer.
    QRandomGenerator rng(20240611);
    int loaded = 0;
    for (int round = 0; round < 1000; ++round) {
        QByteArray mutated = contents;
        // The kinds take turns, 250 rounds each: a random byte, one flipped bit, a byte set to FF
        // or 00, and a cut at a random place. Each round makes one to four such edits.
        const int kind = round % 4;
        const int edits = 1 + int(rng.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const qsizetype pos = qsizetype(rng.bounded(quint32(mutated.size())));
            if (kind == 0)
                mutated[pos] = char(rng.bounded(256));
            else if (kind == 1)
                mutated[pos] = char(mutated[pos] ^ char(1 << rng.bounded(8)));
            else if (kind == 2)
                mutated[pos] = char(rng.bounded(2) ? 0xFF : 0x00);
            else
                mutated.truncate(pos);
            // A cut at position 0 leaves nothing, and the next edit would have no position to
            // choose from.
            if (mutated.isEmpty())
                break;
        }
        CProjDoc target;
        QString error;
        if (target.LoadContents(mutated, QStringLiteral("fuzz.prj"), &error)) {
            // An edit may hit text or a plain number, or put back the byte that was there, so some
            // rounds load. Their number is only recorded in the test report; no figure is
            // required.
            ++loaded;
            QByteArray again;
            EXPECT_TRUE(target.StoreContents(&again));
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("fuzz.prj")));
            EXPECT_TRUE(target.GetObjList().empty());
        }
    }
    m_prompt.boxes.clear();
    RecordProperty("loaded", loaded);
}

} // namespace
