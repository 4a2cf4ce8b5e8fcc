// A change of an object marks the diagrams that show it, and only those: on
// the demo project, for every object whose name a diagram shows, the
// diagrams stamped by the change are exactly those that answer, asked one by
// one, that they show it.

#include "CDiagObj.h"
#include "DiagramClasses.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelClasses.h"
#include "ModelState.h"
#include "ViewObjectClasses.h"

#include "VarConv.h"

#include "DemoProject.h"
#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include "Variant.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ChangePropagationTest, ANameChangeStampsExactlyTheDiagramsThatShowTheObject)
{
    registerModelClasses();
    registerViewObjectClasses();
    registerDiagramClasses();
    ModelState::reset();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("DemoComp"));
    std::unique_ptr<TypeDictionaryScope> scope; // outlives the document
    ScriptedPrompt prompt;
    CProjDoc doc;
    QString error;
    ASSERT_TRUE(DemoProject::open(doc, folder, scope, &error)) << error.toStdString();

    std::vector<CDiagObj *> diagrams;
    std::vector<CDictObj *> objects;
    for (const auto &obj : doc.GetObjList()) {
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get()))
            diagrams.push_back(diagram);
        else if (auto *dictObj = dynamic_cast<CDictObj *>(obj.get()))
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
        const Variant newName = Variant::fromString(VarToString(oldName) + QStringLiteral(" (new)"));
        std::set<const CDiagObj *> showing;
        for (const CDiagObj *diagram : diagrams) {
            if (diagram->ShowsChange(obj, name, oldName, newName))
                showing.insert(diagram);
        }
        if (showing.empty())
            continue;
        ++changesShown;

        ASSERT_EQ(obj->SetAtrValue(CObj::SetUndo, &doc, name, newName), 1);
        std::set<const CDiagObj *> stamped;
        for (const CDiagObj *diagram : diagrams) {
            if (diagram->GetModifiedDate() == doc.GetTrxTime())
                stamped.insert(diagram);
        }
        EXPECT_EQ(stamped, showing) << obj->GetDisplayName(1).toStdString();
        someDiagramLeftAlone = someDiagramLeftAlone || stamped.size() < diagrams.size();
        ASSERT_TRUE(doc.OnEditUndo());
    }
    EXPECT_GT(changesShown, 3);
    EXPECT_TRUE(someDiagramLeftAlone);
}

} // namespace
