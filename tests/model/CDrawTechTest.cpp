/*
 * Checks a drawing technique against a small dictionary built fresh for each test: first its
 * record, then the moving of the mark that tells which entry is the default for an element type. A
 * technique holds entries, an entry points at a template, and the template in turn lists the
 * techniques that use it, so the tests look at both ends of that link after reading and after
 * deletion. Techniques made by the fixture belong to the dictionary, while those read back belong
 * to the test.
 */
#include "CDrawTech.h"

#include "CDiagRelType.h"
#include "CDrawTechLT.h"
#include "CLayTempl.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::DictFixture;
using LayoutTest::load;
using LayoutTest::store;

namespace {

// A dictionary with symbols 1 (rectangle) and 2 (line), an element type 60
// with a sub-type 71, and templates 10001 to 10003 of element type 60.
class CDrawTechTest : public ::testing::Test
{
protected:
    CDrawTechTest()
    {
        TypeDictionary &d = fx.dict();
        auto rect = std::make_unique<CSymRect>();
        rect->m_id = 1;
        symRect = fx.add(std::move(rect), d.SymRectList);
        auto line = std::make_unique<CSymLine>();
        line->m_id = 2;
        symLine = fx.add(std::move(line), d.SymLineList);
        auto type = std::make_unique<CDiagRelType>();
        type->m_id = 60;
        elementType = fx.add(std::move(type), d.ObjTypeList);
        auto sub = std::make_unique<CDiagRelType>();
        sub->m_id = 71;
        // The only super type of 71, and so the way from it to the templates, which name type 60.
        sub->m_superTypes = {elementType};
        subType = fx.add(std::move(sub), d.ObjTypeList);
        for (int i = 0; i < 3; ++i) {
            auto t = std::make_unique<CLayTempl>();
            t->m_id = 10001 + i;
            t->m_idDrt = 60;
            t->m_seqNrLt = i + 1;
            templ[i] = fx.add(std::move(t), d.LayTemplList);
        }
    }

    // A technique over templates 1 and 2, the first the default.
    CDrawTech *makeTech()
    {
        auto tech = std::make_unique<CDrawTech>();
        tech->m_id = 1;
        tech->m_flags = 6;
        tech->m_name = QStringLiteral("Standard");
        tech->m_description = QStringLiteral("The shapes of the handbook");
        tech->m_symRects = {symRect};
        tech->m_symLines = {symLine};
        for (int i = 0; i < 2; ++i) {
            auto entry = std::make_unique<CDrawTechLT>();
            entry->m_templ.set(templ[i]);
            entry->m_flags = i == 0 ? uint32_t(CDrawTechLT::FlagDefault) : 0u;
            tech->addEntry(std::move(entry));
        }
        // The dictionary list takes ownership here; the caller gets a plain pointer that is valid
        // until the list is deleted.
        return fx.add(std::move(tech), fx.dict().DrawTechList);
    }

    // Owns what the pointers below refer to. They are borrowed and dangle once the matching list
    // is deleted.
    DictFixture fx;
    CSymRect *symRect = nullptr;
    CSymLine *symLine = nullptr;
    CDiagRelType *elementType = nullptr;
    CDiagRelType *subType = nullptr;
    CLayTempl *templ[3] = {};
};

} // namespace

TEST_F(CDrawTechTest, RecordRoundTripsAndListsTheTechniqueWithItsTemplates)
{
    CDrawTech *tech = makeTech();
    const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(tech); });
    // Building the technique already listed it in templates 1 and 2. Emptied here, the lists can
    // afterwards hold only what reading puts in them.
    for (CLayTempl *t : templ)
        t->m_drawTechs.clear();

    std::unique_ptr<CDrawTech> back;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { back.reset(ar.readObjectAs<CDrawTech>()); }), 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_flags, 6u);
    EXPECT_EQ(back->m_description, tech->m_description);
    EXPECT_EQ(back->m_symRects, std::vector<CSymRect *>{symRect});
    EXPECT_EQ(back->m_symLines, std::vector<CSymLine *>{symLine});
    ASSERT_EQ(back->m_entries.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back->m_entries[size_t(i)]->m_owner, back.get());
        EXPECT_EQ(back->m_entries[size_t(i)]->m_templ.get(), templ[i]);
        EXPECT_EQ(templ[i]->m_drawTechs, std::vector<CDrawTech *>{back.get()});
    }
    EXPECT_TRUE(back->m_entries[0]->isDefault());
    EXPECT_TRUE(templ[2]->m_drawTechs.empty());
    EXPECT_EQ(store([&](Archive &ar) { ar.writeObject(back.get()); }), bytes);

    // Symbols that are not in the lists give no entry.
    DeleteSymRectList();
    DeleteSymLineList();
    // The new technique is read completely before reset deletes the former one, so for a moment
    // both exist.
    load(bytes, [&](Archive &ar) { back.reset(ar.readObjectAs<CDrawTech>()); });
    EXPECT_TRUE(back->m_symRects.empty());
    EXPECT_TRUE(back->m_symLines.empty());
    EXPECT_EQ(FindDrawTechById(0), nullptr);
    // The copy read back was not added to the dictionary, so number 1 finds the technique from
    // makeTech.
    EXPECT_EQ(FindDrawTechById(1), tech);
    // The technique in back still lives at this point, yet the templates' lists are expected to be
    // empty.
    DeleteDrawTechList();
    for (CLayTempl *t : templ)
        EXPECT_TRUE(t->m_drawTechs.empty()) << "no template lists a deleted technique";
}

TEST_F(CDrawTechTest, MoveDefaultMark)
{
    CDrawTech *tech = makeTech();
    EXPECT_EQ(tech->DefaultTemplateFor(elementType), templ[0]);
    // Already the default: nothing to do.
    EXPECT_FALSE(tech->MoveDefaultMark(templ[0], elementType));
    EXPECT_TRUE(tech->m_entries[0]->isDefault());
    // A template that is not an entry of the technique.
    EXPECT_FALSE(tech->MoveDefaultMark(templ[2], elementType));
    EXPECT_TRUE(tech->m_entries[0]->isDefault());
    EXPECT_FALSE(tech->m_entries[1]->isDefault());

    // A move clears the old mark and sets the new one, so exactly one entry is marked before and
    // after.
    EXPECT_TRUE(tech->MoveDefaultMark(templ[1], elementType));
    EXPECT_FALSE(tech->m_entries[0]->isDefault());
    EXPECT_TRUE(tech->m_entries[1]->isDefault());
    EXPECT_EQ(tech->DefaultTemplateFor(elementType), templ[1]);

    // A sub-type finds the default through its single super type.
    EXPECT_TRUE(tech->MoveDefaultMark(templ[0], subType));
    EXPECT_TRUE(tech->m_entries[0]->isDefault());
    EXPECT_FALSE(tech->m_entries[1]->isDefault());

    // With no default at all there is no mark to move.
    tech->m_entries[0]->m_flags = 0;
    EXPECT_FALSE(tech->MoveDefaultMark(templ[1], elementType));
    EXPECT_FALSE(tech->m_entries[1]->isDefault());
}
