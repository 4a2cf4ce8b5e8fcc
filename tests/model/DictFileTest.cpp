/*
 * Checks how the dictionary file is read, chosen at start-up and saved. Start-up prefers the user
 * copy and falls back to the shipped file when the copy is absent or damaged; a version that does
 * not fit stops it. Saving goes the other way, from the current dictionary to the user copy and an
 * XML file. The tests share the current dictionary, the modified flag and the pending message as
 * global state, so these are reset before use.
 */
#include "DictFile.h"
#include "TestClasses.h"

#include "TypeDictTestSupport.h"

#include "CDrawTech.h"
#include "NumberedMessages.h"

#include "ArchiveException.h"
#include "FileException.h"
#include "ScriptedPrompt.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace TypeDictTest;

namespace {

class DictFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Classes must be registered before an archive can create objects by name.
        TestClasses::registerAll();
        ModelState::reset();
        ResetMsg();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // After a failure the folder is kept, so the files that caused it can be looked at.
        if (HasFailure())
            m_dir.setAutoRemove(false);
    }

    QString folder() const { return m_dir.path(); }
    QString shipped() const { return DictFile::shippedPath(folder()); }
    QString userPath() const { return DictFile::userPath(folder()); }

    // The shipped dictionary: the sample and a drawing technique.
    static QByteArray shippedBytes()
    {
        TypeDictionary dict;
        buildSample(dict);
        auto tech = std::make_unique<CDrawTech>();
        tech->m_id = 3;
        tech->m_name = QStringLiteral("Standard");
        // The technique is what tells this file from a plain sample; the test of the oldest user
        // copy looks for it by name.
        dict.DrawTechList.push_back(std::move(tech));
        return dictBytes(dict);
    }
    // A user copy: one type more than the shipped file.
    static QByteArray userBytes()
    {
        TypeDictionary dict;
        buildSample(dict);
        // Id 500 is added only here, so finding it proves that the user copy was read.
        addType<CDictObjType>(dict, 500, QStringLiteral("USR"));
        return dictBytes(dict);
    }

    QTemporaryDir m_dir;
    // Gives each test a dictionary of its own as the current one.
    TypeDictionaryScope m_scope{std::make_unique<TypeDictionary>()};
    // Collects the message boxes, so that tests can count them.
    ScriptedPrompt m_prompt;
};

TEST_F(DictFileTest, FileRoundTripIsByteIdentical)
{
    ASSERT_TRUE(writeBytes(shipped(), shippedBytes()));
    DictFile::Contents contents;
    QString error;
    ASSERT_EQ(DictFile::readFile(shipped(), nullptr, &contents, &error), DictFile::Status::Ok)
        << error.toStdString();
    EXPECT_EQ(contents.version, ModelState::ProgramVersion);
    // Reading also records the file's version in the global state, not just in the contents.
    EXPECT_EQ(ModelState::dictFileVersion(), ModelState::ProgramVersion);
    EXPECT_EQ(contents.dictionary->DrawTechList.size(), 1u);
    ASSERT_TRUE(DictFile::writeFile(userPath(), *contents.dictionary, &error))
        << error.toStdString();
    // Comparing bytes also covers what the checks above do not look at, such as the order of the
    // lists.
    EXPECT_EQ(readBytes(userPath()), readBytes(shipped()));
}

TEST_F(DictFileTest, StartUpChoosesTheFileToRead)
{
    struct Case
    {
        const char *name;
        QByteArray userFile;    // empty: none
        QByteArray shippedFile; // empty: none
        // What loadAtStartup must return; false means that start-up was refused.
        bool result;
        int32_t typeExpected; // a type id the current dictionary must hold; 0 none
        int boxes;
        uint32_t message; // the pending numbered message, 0 none
    };
    const QByteArray user = userBytes();
    const QByteArray ship = shippedBytes();
    // The type list holds an empty entry: every walk of the list reached into it.
    const QByteArray emptyEntry = withVersion(QByteArray(4, '\0'), ModelState::ProgramVersion)
                                  + QByteArray::fromHex("0000"
                                                        "0000"
                                                        "01000000"
                                                        "0000"
                                                        "0000"
                                                        "0000"
                                                        "0000"
                                                        "0000"
                                                        "0000");
    const Case cases[] = {
        {"same-version user copy", user, ship, true, 500, 0, 0},
        {"no user copy", {}, ship, true, 1, 0, 0},
        {"damaged user copy", user.left(user.size() / 2), ship, true, 1, 1, 0},
        {"user copy with an empty entry", emptyEntry, ship, true, 1, 1, 0},
        {"user copy newer", withVersion(user, 30600000), ship, false, 0, 1, 3},
        {"shipped file of another version", {}, withVersion(ship, 30400000), false, 0, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go first, since a case with empty bytes writes no file and would otherwise
        // find the one from the case before.
        QFile::remove(shipped());
        QFile::remove(userPath());
        if (!c.userFile.isEmpty()) {
            ASSERT_TRUE(writeBytes(userPath(), c.userFile));
        }
        if (!c.shippedFile.isEmpty()) {
            ASSERT_TRUE(writeBytes(shipped(), c.shippedFile));
        }
        // Drops the dictionary of the previous case, whose types could otherwise satisfy the
        // lookup below.
        TypeDictionary::setCurrent(nullptr);
        ModelState::setOptionsModified(false);
        ResetMsg();
        m_prompt.boxes.clear();

        EXPECT_EQ(DictFile::loadAtStartup(folder()), c.result);
        EXPECT_EQ(m_prompt.boxes.size(), c.boxes);
        EXPECT_EQ(PendingMsgNumber(), c.message);
        // Choosing a file is no change by the user, so even the fallback leaves the flag off.
        EXPECT_FALSE(ModelState::optionsModified());
        if (c.typeExpected) {
            EXPECT_NE(FindObjTypeById(c.typeExpected), nullptr);
        } else {
            // A refused start leaves no types behind, not even those of the file that was turned
            // down.
            EXPECT_TRUE(TypeDictionary::current().ObjTypeList.empty());
        }
    }
}

TEST_F(DictFileTest, AUserCopyThatNeverEndsOrPassesTheLimitIsRefusedAndTheShippedOneRead)
{
    ASSERT_TRUE(writeBytes(shipped(), shippedBytes()));
    const auto pipe = [](const QString &path) {
        // mkfifo returns 0 on success and fails if the path already exists.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    const auto huge = [](const QString &path) {
        // Sparse: 65 MB of nothing, which the archive would read as empty
        // lists.
        QFile file(path);
        // One megabyte over the limit. resize sets the length without writing the data.
        return file.open(QIODevice::WriteOnly) && file.resize(qint64(65) * 1024 * 1024);
    };
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> make;
        QString reason;
    } cases[] = {
        // Opening a pipe nobody writes to would wait for ever.
        {"pipe", pipe, QStringLiteral("it is not a file.")},
        {"beyond the limit", huge, QStringLiteral("it is larger than 64 MB.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed between the cases: the second would otherwise open the pipe left by the first for
        // writing and wait for a reader.
        QFile::remove(userPath());
        ASSERT_TRUE(c.make(userPath()));
        DictFile::Contents contents;
        QString error;
        // Both are reported as damaged, the same status that lets start-up go on with the shipped
        // file.
        EXPECT_EQ(DictFile::readFile(userPath(), nullptr, &contents, &error),
                  DictFile::Status::Damaged);
        EXPECT_EQ(error, userPath() + QStringLiteral(": ") + c.reason);

        TypeDictionary::setCurrent(nullptr);
        m_prompt.boxes.clear();
        EXPECT_TRUE(DictFile::loadAtStartup(folder()));
        // The user is told once that the copy was passed over.
        EXPECT_EQ(m_prompt.boxes.size(), 1);
        EXPECT_NE(FindObjTypeById(1), nullptr);
    }
}

TEST_F(DictFileTest, StartUpFailsOnAMissingOrDamagedShippedFile)
{
    // The folder is still empty here, so neither file can be opened.
    EXPECT_THROW(DictFile::loadAtStartup(folder()), FileException);
    const QByteArray ship = shippedBytes();
    // Three bytes short, the file breaks off inside its last data. With no user copy and nothing
    // to fall back on, the error reaches the caller.
    ASSERT_TRUE(writeBytes(shipped(), ship.left(ship.size() - 3)));
    try {
        DictFile::loadAtStartup(folder());
        // Without this line a load that returned normally would pass the test. EXPECT_THROW would
        // not do here, as the exception's file name is checked as well.
        ADD_FAILURE() << "no exception";
    } catch (const ArchiveException &e) {
        EXPECT_EQ(e.fileName(), shipped());
    }
}

TEST_F(DictFileTest, OldestUserCopyWithoutTechniquesTakesThemFromTheShippedFile)
{
    // Version 30000000: eight empty lists and no drawing-technique list.
    const QByteArray old = store([](Archive &ar) {
        ar << uint32_t(30000000);
        for (int i = 0; i < 8; ++i)
            ar.writeCount(0);
    });
    ASSERT_TRUE(writeBytes(userPath(), old));
    // The shipped file must be there too, although the user copy is readable, because the
    // techniques come from it.
    ASSERT_TRUE(writeBytes(shipped(), shippedBytes()));
    ASSERT_TRUE(DictFile::loadAtStartup(folder()));
    ASSERT_EQ(TypeDictionary::current().DrawTechList.size(), 1u);
    EXPECT_EQ(TypeDictionary::current().DrawTechList[0]->m_name, QStringLiteral("Standard"));
    // Unlike the loads above, this one sets the flag: the dictionary in memory now holds more than
    // the user copy on disk.
    EXPECT_TRUE(ModelState::optionsModified());
}

TEST_F(DictFileTest, SaveOptionsWritesBothFilesAndAFailureKeepsTheOldCopy)
{
    // Built in the current dictionary because that is what saveOptions writes. The sample's
    // pointers are kept to spoil and repair a type later.
    Sample s = buildSample(TypeDictionary::current());
    // Set by hand, so that a successful save can be seen to clear it.
    ModelState::setOptionsModified(true);
    QString error;
    ASSERT_TRUE(DictFile::saveOptions(folder(), &error)) << error.toStdString();
    EXPECT_FALSE(ModelState::optionsModified());
    const QByteArray saved = readBytes(userPath());
    EXPECT_EQ(saved, dictBytes(TypeDictionary::current()));
    EXPECT_TRUE(QFile::exists(DictFile::xmlPath(folder())));

    // A type that cannot be stored whole: nothing is written, the old copy stays.
    ModelState::setOptionsModified(true);
    // A relation type without its m_ref cannot be stored, and the error has to name the DORef
    // member.
    s.worksIn->m_ref = nullptr;
    EXPECT_FALSE(DictFile::saveOptions(folder(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("DORef"))) << error.toStdString();
    // The file must equal the first save byte for byte, so the failed save did not even begin to
    // overwrite it.
    EXPECT_EQ(readBytes(userPath()), saved);
    EXPECT_TRUE(ModelState::optionsModified());

    // A folder that does not exist: refused with the file's name, flag kept.
    s.worksIn->m_ref = s.person;
    EXPECT_FALSE(DictFile::saveOptions(folder() + QStringLiteral("/missing"), &error));
    EXPECT_TRUE(ModelState::optionsModified());
}

TEST_F(DictFileTest, VersionText)
{
    // The last three digits are the fourth part, the two pairs before them the third and second,
    // and the rest the first: 20304005 splits into 2, 03, 04 and 005 and gives 2.3.4.5. Leading
    // zeros are dropped.
    EXPECT_EQ(DictFile::versionText(30500000), QStringLiteral("3.5.0.0"));
    EXPECT_EQ(DictFile::versionText(10100003), QStringLiteral("1.1.0.3"));
    EXPECT_EQ(DictFile::versionText(20304005), QStringLiteral("2.3.4.5"));
}

} // namespace
