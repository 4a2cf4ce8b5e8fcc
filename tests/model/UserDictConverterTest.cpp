/*
 * Writes a shipped type dictionary and a user copy of it into a temporary folder, runs the
 * start-up load on that folder, and checks which of the user's additions end up in the dictionary
 * in use. Dictionaries are built in memory, turned into bytes with dictBytes and, where the test
 * needs a particular version, restamped with withVersion before they are written. The outcome is
 * read from process-wide state, TypeDictionary::current() and ModelState, and from the boxes the
 * scripted prompt recorded. The files therefore have to be in place, and the state reset, before
 * loadAtStartup is called.
 */
#include "UserDictConverter.h"
#include "TestClasses.h"

#include "TypeDictTestSupport.h"

#include "CDrawTech.h"
#include "CDrawTechLT.h"
#include "CIEFileSpec.h"
#include "CLayTempl.h"

#include "ScriptedPrompt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TypeDictTest;

namespace {

class UserDictConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        // ModelState is reached through static calls, so the modified flag and file version of an
        // earlier test would otherwise still be there for the checks below.
        ModelState::reset();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // write into a folder that could not be created.
        ASSERT_TRUE(m_dir.isValid());
    }

    // The dictionary owns the technique; the returned pointer is a plain view of it, valid as long
    // as the dictionary keeps the entry.
    static CDrawTech *addTech(TypeDictionary &dict, int32_t id)
    {
        auto tech = std::make_unique<CDrawTech>();
        tech->m_id = id;
        tech->m_name = QStringLiteral("Technique %1").arg(id);
        dict.DrawTechList.push_back(std::move(tech));
        return dict.DrawTechList.back().get();
    }
    // Puts the template in the dictionary's list, which owns it, and links it to the technique
    // through an entry that refers to it. The technique must belong to the same dictionary.
    static CLayTempl *addTempl(TypeDictionary &dict, int32_t id, uint32_t flags, CDrawTech *tech)
    {
        auto templ = std::make_unique<CLayTempl>();
        templ->m_id = id;
        templ->m_idDrt = 8;
        // Or-ing keeps whatever bits the constructor set; passing 0 therefore leaves an ordinary
        // template.
        templ->m_bin |= flags;
        templ->m_name = QStringLiteral("Template %1").arg(id);
        // Taken before the move, which leaves templ null.
        CLayTempl *raw = templ.get();
        dict.LayTemplList.push_back(std::move(templ));
        auto entry = std::make_unique<CDrawTechLT>();
        entry->m_templ.set(raw);
        tech->addEntry(std::move(entry));
        return raw;
    }

    QTemporaryDir m_dir;
    TypeDictionaryScope m_scope{std::make_unique<TypeDictionary>()};
    ScriptedPrompt m_prompt;
};

TEST_F(UserDictConverterTest, OlderUserCopyIsMergedIntoTheShippedDictionary)
{
    {
        // The inner blocks end the life of both source dictionaries before the load, so what is
        // checked later can come only from the files.
        TypeDictionary shipped;
        buildSample(shipped);
        CDrawTech *tech = addTech(shipped, 3);
        addTempl(shipped, 100, 0, tech);
        ASSERT_TRUE(writeBytes(DictFile::shippedPath(m_dir.path()), dictBytes(shipped)));
    }
    {
        TypeDictionary user;
        Sample s = buildSample(user);
        s.person->m_name = QStringLiteral("Renamed by the user"); // replaced by the shipped type
        // Attribute 5001 hangs on a type the merge keeps, 5002 further down only on type 77, which
        // is not expected to survive. Together they show that a user attribute lives or dies with
        // its type.
        CAtrType *kept = addAtr(user, 5001, QStringLiteral("MY_NOTE"), CAtrType::DtString,
                                CAtrType::FlagUserDefined);
        s.person->appendAtrType(kept);
        s.person->m_userSlots = 1;
        setDefault(s.person, kept, Variant::fromString(QStringLiteral("U20")), 20);
        setDefault(s.person, s.name, Variant::fromString(QStringLiteral("K20")), 20);
        // The same attribute gets a kind-20 and a kind-1 default, so the merge has to choose by
        // kind and not by attribute.
        setDefault(s.person, s.name, Variant::fromString(QStringLiteral("kind 1")), 1);
        CDictObjType *gone = addType<CDictObjType>(user, 77, QStringLiteral("GON"));
        CAtrType *dropped = addAtr(user, 5002, QStringLiteral("LOST"), CAtrType::DtString,
                                   CAtrType::FlagUserDefined);
        gone->appendAtrType(dropped);
        auto spec = std::make_unique<CIEFileSpec>();
        spec->m_name = QStringLiteral("Persons");
        spec->m_objType.set(s.person);
        user.FileSpecList.push_back(std::move(spec));
        CDrawTech *tech = addTech(user, 3);
        // Template 100 is in both files and lacks the user flag, so it must not arrive twice; 2001
        // has the flag and is the one to carry over.
        addTempl(user, 100, 0, tech);
        addTempl(user, 2001, CLayTempl::FlagUserDefined, tech);
        ASSERT_TRUE(
            writeBytes(DictFile::userPath(m_dir.path()), withVersion(dictBytes(user), 30400000)));
    }

    ASSERT_TRUE(DictFile::loadAtStartup(m_dir.path()));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    EXPECT_TRUE(ModelState::optionsModified());
    // The recorded version is the stamp given to the user's file above.
    EXPECT_EQ(ModelState::dictFileVersion(), 30400000u);

    TypeDictionary &dict = TypeDictionary::current();
    auto *person = dynamic_cast<CDictObjType *>(FindObjTypeById(1));
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->m_name, QStringLiteral("Name PER"));
    EXPECT_EQ(FindObjTypeById(77), nullptr);

    // The user attribute of the type that exists is kept, after the regular slots.
    CAtrType *kept = person->findAtr(5001);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_slotIndex, 1);
    EXPECT_EQ(person->m_userSlots, 1);
    auto inGlobalList = [&dict](int32_t id) {
        return std::any_of(dict.AtrTypeList.begin(), dict.AtrTypeList.end(),
                           [id](const auto &atr) { return atr->m_id == id; });
    };
    EXPECT_TRUE(inGlobalList(5001));
    EXPECT_FALSE(inGlobalList(5002));

    // Kind-20 defaults are carried over; other kinds come from the shipped file.
    Variant value;
    int32_t kind = 20;
    ASSERT_TRUE(GetObjTypeAtrDefault(person, kept, value, kind));
    EXPECT_EQ(value.stringValue(), QStringLiteral("U20"));
    // Kind is read and written by the call: given 0, it comes back as the kind of the default that
    // was found, here 20.
    kind = 0;
    ASSERT_TRUE(GetObjTypeAtrDefault(person, person->findAtr(1001), value, kind));
    EXPECT_EQ(kind, 20);
    EXPECT_EQ(value.stringValue(), QStringLiteral("K20"));
    // Two remain of the three set above, U20 and K20; a carried-over "kind 1" would make it three.
    EXPECT_EQ(person->atrTypeDefs().size(), 2u);

    // The file specification follows, pointing at the new type.
    ASSERT_EQ(dict.FileSpecList.size(), 1u);
    EXPECT_EQ(dict.FileSpecList[0]->m_objType.get(), person);

    // Only the user's own template follows, into the shipped technique.
    ASSERT_EQ(dict.LayTemplList.size(), 2u);
    CLayTempl *own = dict.LayTemplList[1].get();
    EXPECT_EQ(own->m_id, 2001);
    ASSERT_EQ(dict.DrawTechList.size(), 1u);
    CDrawTech *tech = dict.DrawTechList[0].get();
    // The link is checked from both ends: the template lists the technique, and the technique's
    // second entry, after the one for template 100, points back at the template.
    EXPECT_EQ(own->m_drawTechs, (std::vector<CDrawTech *>{tech}));
    ASSERT_EQ(tech->m_entries.size(), 2u);
    EXPECT_EQ(tech->m_entries[1]->m_templ.get(), own);
    EXPECT_EQ(tech->m_entries[1]->m_owner, tech);

    // What is saved now reads back as the merged dictionary.
    QString error;
    ASSERT_TRUE(DictFile::saveOptions(m_dir.path(), &error)) << error.toStdString();
    DictFile::Contents saved;
    ASSERT_EQ(DictFile::readFile(DictFile::userPath(m_dir.path()), nullptr, &saved, &error),
              DictFile::Status::Ok)
        << error.toStdString();
    // Comparing serialised bytes covers everything dictBytes writes, not just the members checked
    // one by one above.
    EXPECT_EQ(dictBytes(*saved.dictionary), dictBytes(dict));
}

// Both files hold the same dictionary and differ in the stamp alone, 30400001 against 30400000, so
// the refusal can only come from the version. One box tells the user, and the options stay
// unmodified.
TEST_F(UserDictConverterTest, ShippedFileOfAnotherVersionEndsStartUp)
{
    TypeDictionary dict;
    buildSample(dict);
    const QByteArray bytes = dictBytes(dict);
    ASSERT_TRUE(writeBytes(DictFile::shippedPath(m_dir.path()), withVersion(bytes, 30400001)));
    ASSERT_TRUE(writeBytes(DictFile::userPath(m_dir.path()), withVersion(bytes, 30400000)));
    EXPECT_FALSE(DictFile::loadAtStartup(m_dir.path()));
    EXPECT_FALSE(ModelState::optionsModified());
    EXPECT_EQ(m_prompt.boxes.size(), 1);
}

} // namespace
