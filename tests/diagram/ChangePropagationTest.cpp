// A change of an object marks the diagrams that show it, and only those: on
// the demo project, for every object whose name a diagram shows, the
// diagrams stamped by the change are exactly those that answer, asked one by
// one, that they show it.

#include "CDiagObj.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CObjType.h"
#include "AtrTypeLookup.h"
#include "TypeDictionary.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "UndoTransaction.h"

#include "VarConv.h"

#include "DemoProject.h"
#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include "Variant.h"

#include <QTemporaryDir>

#include "TestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Unit symbols list the names of their members' positions (one step over
// MEM) and of the persons staffing those (two steps, then over STF); or,
// with `bin` 0, the relations passed last.
void addStepLines(uint32_t bin = CLayTemplObj::FlagShowObjects)
{
    const auto relType = [](const char *code) {
        return dynamic_cast<CDictRelType *>(FindObjTypeByName(QString::fromLatin1(code)));
    };
    CDictRelType *member = relType("MEM");
    CDictRelType *staff = relType("STF");
    ASSERT_TRUE(member && staff);
    CAtrType *name = FindAtrTypeById(1001, nullptr);
    ASSERT_NE(name, nullptr);
    for (const auto &templ : TypeDictionary::current().LayTemplList) {
        if (templ->m_id != 1014)
            continue;
        for (int steps : {1, 2}) {
            auto line = std::make_unique<CLayTemplObj>();
            line->m_type = steps == 1 ? CLayTemplObj::SourceOneStep : CLayTemplObj::SourceTwoSteps;
            line->m_idAttr.set(name);
            line->m_position = 8;
            line->m_bin = bin;
            line->m_steps[0].relType.set(member);
            line->m_steps[0].relStart = 2;
            line->m_steps[0].relEnd = 1;
            if (steps == 2) {
                line->m_steps[1].relType.set(staff);
                line->m_steps[1].relStart = 2;
                line->m_steps[1].relEnd = 1;
            }
            templ->m_objects.push_back(std::move(line));
        }
        return;
    }
    FAIL() << "no unit template";
}

// The demo opened into a document of its own, with its diagrams.
struct OpenDemo
{
    // Before the document is made: a fresh model state.
    struct FreshState
    {
        FreshState()
        {
            TestClasses::registerAll();
            ModelState::reset();
        }
    } fresh;
    QTemporaryDir dir;
    std::unique_ptr<TypeDictionaryScope> scope; // outlives the document
    ScriptedPrompt prompt;
    CProjDoc doc;
    std::vector<CDiagObj *> diagrams;

    // False with the reason when the demo does not open.
    bool open(QString *error)
    {
        if (!dir.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        if (!DemoProject::open(doc, dir.filePath(QStringLiteral("DemoComp")), scope, error))
            return false;
        for (const auto &obj : doc.GetObjList()) {
            if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get()))
                diagrams.push_back(diagram);
        }
        return true;
    }
    // The diagrams stamped in the document's last transaction.
    std::set<const CDiagObj *> stamped() const
    {
        std::set<const CDiagObj *> found;
        for (const CDiagObj *diagram : diagrams) {
            if (diagram->GetModifiedDate() == doc.GetTrxTime())
                found.insert(diagram);
        }
        return found;
    }
};

// Opens the demo (with the shipped templates, or with text lines added that
// reach a unit's positions and their persons over one and two relation
// steps), then renames every object some diagram shows, one change at a time,
// and compares the stamped diagrams with those that answer they show it.
void checkEveryShownName(bool withSteps)
{
    OpenDemo demo;
    QString error;
    ASSERT_TRUE(demo.open(&error)) << error.toStdString();
    CProjDoc &doc = demo.doc;
    const std::vector<CDiagObj *> &diagrams = demo.diagrams;

    if (withSteps)
        addStepLines();

    std::vector<CDictObj *> objects;
    for (const auto &obj : doc.GetObjList()) {
        if (auto *dictObj = dynamic_cast<CDictObj *>(obj.get()))
            objects.push_back(dictObj);
    }
    ASSERT_GT(diagrams.size(), 1u);

    int changesShown = 0;
    bool someDiagramLeftAlone = false;
    for (CDictObj *obj : objects) {
        const CAtrType *name = nullptr;
        for (const CAtrType *atr : obj->type()->m_atrTypes) {
            if (atr && atr->m_metaType == CAtrType::MetaName)
                name = atr;
        }
        if (!name)
            continue;
        Variant oldName;
        obj->GetAtrValue(name, oldName);
        const Variant newName =
            Variant::fromString(VarToString(oldName) + QStringLiteral(" (new)"));
        std::set<const CDiagObj *> showing;
        for (const CDiagObj *diagram : diagrams) {
            if (diagram->ShowsChange(obj, name, oldName, newName))
                showing.insert(diagram);
        }
        if (showing.empty())
            continue;
        ++changesShown;

        ASSERT_EQ(obj->SetAtrValue(CObj::SetUndo, &doc, name, newName), 1);
        const std::set<const CDiagObj *> stamped = demo.stamped();
        EXPECT_EQ(stamped, showing) << obj->GetDisplayName(1).toStdString();
        someDiagramLeftAlone = someDiagramLeftAlone || stamped.size() < diagrams.size();
        ASSERT_TRUE(doc.OnEditUndo());
    }
    EXPECT_GT(changesShown, 3);
    EXPECT_TRUE(someDiagramLeftAlone);
}

// Opens the demo likewise, then, for relations of every type (a few of
// each), makes another relation between the same ends, one at a time, and
// compares the diagrams stamped with those that answer they show the new
// relation: a relation passed as a text line's second step is shown by the
// symbols a first step reaches from its ends, and only then. With the lines
// added, the new staffings show on the units' symbols.
void checkEveryNewRelation(bool withSteps, uint32_t bin, int &relationsShown)
{
    OpenDemo demo;
    QString error;
    ASSERT_TRUE(demo.open(&error)) << error.toStdString();
    CProjDoc &doc = demo.doc;
    const std::vector<CDiagObj *> &diagrams = demo.diagrams;

    if (withSteps)
        addStepLines(bin);

    std::vector<CDictRel *> relations;
    std::map<const CObjType *, int> perType;
    for (const auto &obj : doc.GetObjList()) {
        if (auto *rel = dynamic_cast<CDictRel *>(obj.get());
            rel && rel->m_source && rel->m_target && ++perType[rel->type()] <= 4)
            relations.push_back(rel);
    }
    ASSERT_GT(perType.size(), 3u);

    relationsShown = 0;
    for (CDictRel *model : relations) {
        CDictRel *made = nullptr;
        {
            UndoTransaction trx(&doc);
            made = new CDictRel(&doc, model->relType(), nullptr, model->m_source, model->m_target);
        }
        std::set<const CDiagObj *> showing;
        for (const CDiagObj *diagram : diagrams) {
            if (diagram->ShowsChange(made, nullptr, Variant(), Variant()))
                showing.insert(diagram);
        }
        relationsShown += showing.empty() ? 0 : 1;
        EXPECT_EQ(demo.stamped(), showing) << model->GetDisplayName(1).toStdString();
        ASSERT_TRUE(doc.OnEditUndo());
    }
}

TEST(ChangePropagationTest, ANameChangeStampsExactlyTheDiagramsThatShowTheObject)
{
    checkEveryShownName(false);
}

TEST(ChangePropagationTest, ANameShownOverRelationStepsStampsTheDiagramsOfTheSymbolsReachingIt)
{
    checkEveryShownName(true);
}

TEST(ChangePropagationTest, ANewRelationStampsExactlyTheDiagramsThatShowIt)
{
    int shown = 0;
    checkEveryNewRelation(false, 0, shown);
    // Lines showing the relations passed, then the objects they reach: a new
    // relation shows either way, as a relation or as the object it brings.
    for (const uint32_t bin : {0u, uint32_t(CLayTemplObj::FlagShowObjects)}) {
        checkEveryNewRelation(true, bin, shown);
        EXPECT_GT(shown, 3) << bin;
    }
}

} // namespace
