// The upgrade of older projects with the shipped dictionary's real types.
#include "CDictObj.h"
#include "TestClasses.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"
#include "ModelClasses.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "ShippedDictionary.h"

#include "VarConv.h"

#include <gtest/gtest.h>

namespace {

// Fetches the attribute as a Variant and converts it, so the checks below can compare plain
// integers.
int32_t longAtr(const CObj *obj, int32_t atrId)
{
    Variant value;
    obj->GetAtrValue(ObjAtr(obj, atrId), value);
    int32_t v = 0;
    VarToLong(value, v);
    return v;
}

} // namespace

TEST(CProjDocUpgrade, OldUnitsHeadingAUnitsChartAreStaffAndTheSiteComesFromTheSiteCommand)
{
    TestClasses::registerAll();
    ModelState::reset();
    QString error;
    std::unique_ptr<TypeDictionary> dict = ShippedDictionary::read(&error);
    ASSERT_TRUE(dict) << error.toStdString();
    // The scope takes the dictionary over. The type lookups below search the current dictionary,
    // so this has to come first.
    TypeDictionaryScope scope(std::move(dict));

    CProjDoc doc;
    doc.OnNewDocument();
    CObjType *unitType = FindObjTypeById(3);
    CObjType *chartType = FindObjTypeById(11);
    auto *relType = static_cast<CDictRelType *>(FindObjTypeById(5));
    ASSERT_TRUE(unitType && chartType && relType);
    auto *staff = new CDictObj(&doc, unitType, QStringLiteral("Staff"));
    auto *head = new CDictObj(&doc, unitType, QStringLiteral("Head"));
    auto *line = new CDictObj(&doc, unitType, QStringLiteral("Line"));
    auto *rooted = new CDictVwObj(&doc, chartType, QStringLiteral("Rooted chart"));
    auto *loose = new CDictVwObj(&doc, chartType, QStringLiteral("Loose chart"));
    // Only this list makes head the root of the rooted chart; no relation joins the two. The loose
    // chart gets no root at all.
    head->rootedViewsToChange().push_back(rooted);
    // Relations as an old file holds them, not checked against today's rules.
    auto relate = [&](CDictObj *from, CDictObj *to) {
        // With the members set by hand, the lists of both ends must be filled here too, or one
        // side would not know the relation.
        auto *rel = new CDictRel;
        rel->setId(doc.NewObjId());
        rel->setType(relType);
        rel->m_source = from;
        rel->m_target = to;
        from->m_outgoing.push_back(rel);
        to->m_incoming.push_back(rel);
        doc.AddObj(rel);
    };
    relate(staff, rooted);
    relate(line, loose);
    relate(head, line);
    // No site exists yet, so the one found after the upgrade was made by it.
    ASSERT_EQ(doc.GetSite(), nullptr);
    doc.setLastSiteFolder(QStringLiteral("/work/sites"));

    ASSERT_TRUE(doc.UpgradeProject(10001000, &error)) << error.toStdString();
    // Staff is related to a chart that another unit heads, which gives 2. Line is related to a
    // chart without a root, and head to no chart, so both get 1.
    EXPECT_EQ(longAtr(staff, 1081), 2);
    EXPECT_EQ(longAtr(head, 1081), 1);
    EXPECT_EQ(longAtr(line, 1081), 1);
    // The site as the command makes it: its folder in the proposed place.
    const CObj *site = doc.GetSite();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->typeId(), 142);
    Variant folder;
    site->GetAtrValue(ObjAtr(site, 1106), folder);
    EXPECT_TRUE(VarToString(folder).startsWith(QStringLiteral("/work/sites")))
        << VarToString(folder).toStdString();
    // The upgrade made a site, yet it leaves nothing to undo.
    EXPECT_TRUE(doc.undoList().empty());
    ModelState::reset();
}
