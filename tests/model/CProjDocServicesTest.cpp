#include "ProjDocTestSupport.h"
#include "ScriptedServices.h"

#include <UndoTransaction.h>
#include <Variant.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace ObjTest;
using namespace ProjDocTest;

namespace {

class CProjDocServicesTest : public ProjDocFixture
{};

// A symbol of a diagram, as far as the property window asks.
class FakeSymbol : public CObj
{
public:
    explicit FakeSymbol(CObj *diagram) : m_diagram(diagram) {}
    CObj *GetHoldingView() const override { return m_diagram; }

private:
    CObj *m_diagram;
};

TEST_F(CProjDocServicesTest, DefaultNamesTakeTheNumberUnlessItIsZero)
{
    CDictObjType *product = addNamedType(35, "PRD", "Product");
    CDictObjType *unnamed = addNamedType(36, "UNN", nullptr);
    CDictObjType *blank = addNamedType(37, "BLK", "");
    EXPECT_EQ(MakeDefaultObjName(product, 0), QStringLiteral("Product"));
    EXPECT_EQ(MakeDefaultObjName(product, 3), QStringLiteral("Product3"));
    EXPECT_EQ(MakeDefaultObjName(unnamed, 3), QString());
    EXPECT_EQ(MakeDefaultObjName(blank, 3), QString());
    EXPECT_EQ(MakeDefaultObjName(d.decision, 1), QString()); // no name default at all

    // A new object without a name takes the default with its number.
    CDictObj *first = newObj(product, QString());
    CDictObj *second = newObj(product, QString());
    EXPECT_EQ(first->m_name, QStringLiteral("Product1"));
    EXPECT_EQ(second->m_name, QStringLiteral("Product2"));
}

TEST_F(CProjDocServicesTest, ObjectsAreFoundByNumberOrByKeyTextAsTheTypeIsKeyed)
{
    // The person type is keyed by number (flag 64 clear); the unit by text.
    d.person->setFlag(CObjType::FlagKeyText, false);
    d.unit->setFlag(CObjType::FlagKeyNumber, false);
    d.unit->setFlag(CObjType::FlagKeyText, true);
    CDictObj *ann = newObj(d.person, QStringLiteral("Ann"));
    CDictObj *bob = newObj(d.person, QStringLiteral("Bob"));
    CDictObj *sales = newObj(d.unit, QStringLiteral("Sales"));
    sales->setKey(QStringLiteral("SAL"));
    ASSERT_EQ(bob->m_number, 2);

    struct Case
    {
        const CObjType *type;
        const char *key;
        int32_t number;
        CDictObj *expected;
    };
    const Case cases[] = {
        {d.person, "", 1, ann},       {d.person, "Bob", 2, bob}, // the name plays no part
        {d.person, "2", -1, bob},                                // the number read from the text
        {d.person, "2abc", -1, bob},  // as the standard conversion reads it
        {d.person, "", 0, nullptr},   // no number
        {d.person, "x", -1, nullptr}, // a text that is no number
        {d.person, "", 3, nullptr},   {d.unit, "SAL", 0, sales},
        {d.unit, "sal", 0, nullptr}, // exact, case-sensitive
        {d.unit, "", 1, nullptr},    // empty key
        {d.sub, "SAL", 1, nullptr},  // a relation type is no object type
        {nullptr, "SAL", 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.number));
        EXPECT_EQ(FindObjByKey(&doc, c.type, QString::fromLatin1(c.key), c.number), c.expected);
    }
    // With both flags the number keys the type.
    d.unit->setFlag(CObjType::FlagKeyNumber, true);
    EXPECT_EQ(FindObjByKey(&doc, d.unit, QStringLiteral("SAL"), 0), nullptr);
    EXPECT_EQ(FindObjByKey(&doc, d.unit, QString(), sales->m_number), sales);
}

TEST_F(CProjDocServicesTest, DictRelationsAreFoundByTypeEndsAndIntermediate)
{
    CDictObj *decide = newObj(d.decision, QStringLiteral("Decide"));
    CDictObj *act = newObj(d.activity, QStringLiteral("Act"));
    CDictObj *act2 = newObj(d.activity, QStringLiteral("Act2"));
    CDictRel *outcome = newRel(d.outcome, decide, act); // makes its flow object
    ASSERT_NE(outcome->m_intermediate, nullptr);
    CDictRel *sub = newRel(d.sub, act, act2);

    EXPECT_EQ(FindDictRel(d.outcome, decide, act, outcome->m_intermediate), outcome);
    EXPECT_EQ(FindDictRel(d.sub, act, act2, nullptr), sub);
    // Both ends count: a missing one matches no relation that has it.
    EXPECT_EQ(FindDictRel(d.sub, nullptr, act2, nullptr), nullptr);
    // Another intermediate, another type or the ends swapped: none.
    EXPECT_EQ(FindDictRel(d.outcome, decide, act, nullptr), nullptr);
    EXPECT_EQ(FindDictRel(d.outcome, decide, act, act2), nullptr);
    EXPECT_EQ(FindDictRel(d.knows, act, act2, nullptr), nullptr);
    EXPECT_EQ(FindDictRel(d.sub, act2, act, nullptr), nullptr);
}

TEST_F(CProjDocServicesTest, SiteOutputFoldersLieBelowTheSitesFolder)
{
    CDictObjType *siteType = addNamedType(142, "SIT", "Site");
    CAtrType *folderAtr = slotAtr(m_scope.dictionary(), 1106, "FOLDER", CAtrType::DtString, 0);
    siteType->appendAtrType(folderAtr);
    siteType->m_regularSlots = 1;
    CDictObj *site = newObj(siteType, QString());
    site->SetAtrValue(CObj::SetNoUndo, &doc, folderAtr,
                      Variant::fromString(QStringLiteral("/p/sites/Site1")));

    const std::pair<int, const char *> cases[] = {
        {1, "/p/sites/Site1/html_gen"},
        {2, "/p/sites/Site1/xml_gen"},
        {3, "/p/sites/Site1/img_gen"},
        {4, ""},
        {0, ""},
        {-1, ""},
    };
    for (const auto &[kind, expected] : cases)
        EXPECT_EQ(GetSiteGenFolder(&doc, site, kind), QString::fromLatin1(expected)) << kind;
    EXPECT_EQ(GetSiteGenFolder(&doc, nullptr, 1), QString());
}

TEST_F(CProjDocServicesTest, ARelativeSiteFolderLiesBelowTheProjectFile)
{
    CDictObjType *siteType = addNamedType(142, "SIT", "Site");
    CAtrType *folderAtr = slotAtr(m_scope.dictionary(), 1106, "FOLDER", CAtrType::DtString, 0);
    siteType->appendAtrType(folderAtr);
    siteType->m_regularSlots = 1;
    CDictObj *site = newObj(siteType, QString());
    const struct
    {
        const char *stored;
        const char *projectFile; // empty: a project never saved
        const char *expected;
    } cases[] = {
        {"site", "/moved/Demo/Demo.prj", "/moved/Demo/site/html_gen"},
        {"../shared/web", "/moved/Demo/Demo.prj", "/moved/shared/web/html_gen"},
        {"/p/sites/Site1", "/moved/Demo/Demo.prj", "/p/sites/Site1/html_gen"},
        {"site", "", "site/html_gen"},
        {"web\\out", "/moved/Demo/Demo.prj", "/moved/Demo/web/out/html_gen"},
        {"C:\\sites\\web", "/moved/Demo/Demo.prj", "C:\\sites\\web/html_gen"},
    };
    for (const auto &c : cases) {
        site->SetAtrValue(CObj::SetNoUndo, &doc, folderAtr,
                          Variant::fromString(QString::fromLatin1(c.stored)));
        doc.SetPathName(QString::fromLatin1(c.projectFile), false);
        EXPECT_EQ(GetSiteGenFolder(&doc, site, 1), QString::fromLatin1(c.expected)) << c.stored;
    }
}

TEST_F(CProjDocServicesTest, DataFoldersFollowTheProjectFolder)
{
    doc.SetPathName(QStringLiteral("/tmp/Proj1/Proj1.prj"), false);
    doc.SetDataFolders();
    EXPECT_EQ(doc.dataFolder(), QStringLiteral("/tmp/Proj1/datafile"));
    EXPECT_EQ(doc.sitesFolder(), QStringLiteral("/tmp/Proj1/sites"));
    EXPECT_EQ(doc.lastSiteFolder(), doc.sitesFolder());
    doc.setLastSiteFolder(QStringLiteral("/elsewhere"));
    EXPECT_EQ(doc.lastSiteFolder(), QStringLiteral("/elsewhere"));
    doc.SetDataFolders(QStringLiteral("/x/"));
    EXPECT_EQ(doc.dataFolder(), QStringLiteral("/x/datafile"));
}

TEST_F(CProjDocServicesTest, ChangeNoticesReachEveryProjectViewButTheSender)
{
    FakeView tree(ProjViewClient::KindTree);
    FakeView list(ProjViewClient::KindList, true);
    FakeView props(ProjViewClient::KindProperty);
    FakeView site(ProjViewClient::KindSiteFolder, true);
    FakeView editor(ProjViewClient::KindHtmlEditor, true);
    for (FakeView *view : {&tree, &list, &props, &site, &editor})
        doc.AddView(view);
    CDictObj *obj = newObj(d.person, QStringLiteral("Ann"));

    EXPECT_TRUE(doc.UpdateViews(&tree, 3, obj)); // the list answers true
    EXPECT_TRUE(tree.notices.empty());           // never the sender
    ASSERT_EQ(list.notices.size(), 1u);
    EXPECT_EQ(list.notices[0].sender, &tree);
    EXPECT_EQ(list.notices[0].hint, 3);
    EXPECT_EQ(list.notices[0].obj, obj);
    EXPECT_EQ(props.notices.size(), 1u);
    EXPECT_TRUE(site.notices.empty()); // views of sites are not told
    EXPECT_TRUE(editor.notices.empty());

    EXPECT_FALSE(doc.UpdateViews(&list, 0)); // only views answering false are told
    EXPECT_EQ(tree.notices.size(), 1u);

    // Hint 6 goes to the property view alone, even when it is the sender's.
    EXPECT_FALSE(doc.UpdateViews(nullptr, CProjDoc::HintProperties, obj));
    EXPECT_EQ(props.notices.size(), 3u);
    EXPECT_EQ(tree.notices.size(), 1u);
    EXPECT_EQ(list.notices.size(), 1u);

    doc.RemoveView(&props);
    EXPECT_FALSE(doc.UpdateViews(nullptr, CProjDoc::HintProperties, obj));
    for (FakeView *view : {&tree, &list, &site, &editor})
        doc.RemoveView(view);
}

TEST_F(CProjDocServicesTest, PropertyWindowShowsAndFollowsTheSelectionWhenAsked)
{
    CDictObj *ann = newObj(d.person, QStringLiteral("Ann"));
    CDictObj *bob = newObj(d.person, QStringLiteral("Bob"));
    // Without a property window and without the program's services to open
    // one, nothing shows.
    doc.ShowProps(ann, 7, 2);
    FakeView props(ProjViewClient::KindProperty);
    props.context = 7;
    doc.AddView(&props);
    EXPECT_EQ(props.shown, nullptr);

    doc.ShowProps(ann, 7, 2);
    EXPECT_EQ(props.shown, ann);
    // Asked for: shown even by a window that keeps another element.
    EXPECT_EQ(props.shownFlags, 2 | ProjViewClient::ShowForced);
    EXPECT_EQ(CProjDoc::shownPropsObj(), ann);
    EXPECT_EQ(CProjDoc::shownPropsDoc(), &doc);

    doc.ShowProps(bob, 9);
    EXPECT_EQ(props.context, 7); // the open window is reused, its context kept
    EXPECT_EQ(props.shown, bob);

    doc.SyncProps(ann);
    EXPECT_EQ(props.shown, ann);
    doc.SetSyncProps(false); // a bulk operation
    doc.SyncProps(bob);
    EXPECT_EQ(props.shown, ann);
    doc.SetSyncProps(true);

    // Types are passed over, except the one being edited.
    doc.SyncProps(d.person);
    EXPECT_EQ(props.shown, ann);
    CProjDoc::setEditedType(d.person);
    doc.SyncProps(d.person);
    EXPECT_EQ(props.shown, d.person);
    CProjDoc::setEditedType(nullptr);
    doc.RemoveView(&props);

    // The program opens a window when none is open, and tells it its context.
    ScriptedServices services;
    FakeView opened(ProjViewClient::KindProperty);
    services.openPropertyViewFn = [&](CProjDoc *project) {
        project->AddView(&opened);
        return &opened;
    };
    doc.ShowProps(bob, 5);
    EXPECT_EQ(opened.shown, bob);
    EXPECT_EQ(opened.context, 5);
    EXPECT_EQ(opened.shownFlags & ProjViewClient::ShowForced, ProjViewClient::ShowForced);
    doc.RemoveView(&opened);
}

namespace {
// A property window holding input the user has not stored yet: an Undo of
// the user's reloads its controls in place of undoing.
class PendingInputView : public FakeView
{
public:
    PendingInputView() : FakeView(ProjViewClient::KindProperty) {}
    bool RefreshControls() override
    {
        ++refreshes;
        return true;
    }
    int refreshes = 0;
};
} // namespace

TEST_F(CProjDocServicesTest, PendingPropertyInputStopsTheUsersUndoOnlyNotAFailingOperationsRollback)
{
    CDictObj *obj = newObj(d.person, QStringLiteral("Ann"));
    PendingInputView props;
    doc.AddView(&props);

    // An operation that fails after a change takes the change back.
    {
        UndoTransaction trx(&doc);
        ASSERT_TRUE(trx.ownsTrx());
        ASSERT_EQ(obj->SetAtrValue(CObj::SetUndo, &doc, d.name,
                                   Variant::fromString(QStringLiteral("Half done"))),
                  1);
        EXPECT_TRUE(trx.undoOwn());
    }
    EXPECT_EQ(obj->GetName(), QStringLiteral("Ann"));
    EXPECT_EQ(props.refreshes, 0);

    // The user's Undo reloads the window's input first.
    ASSERT_EQ(
        obj->SetAtrValue(CObj::SetUndo, &doc, d.name, Variant::fromString(QStringLiteral("Bo"))),
        1);
    EXPECT_TRUE(doc.OnEditUndo());
    EXPECT_EQ(props.refreshes, 1);
    EXPECT_EQ(obj->GetName(), QStringLiteral("Bo"));
    doc.RemoveView(&props);
}

TEST_F(CProjDocServicesTest, PropertyViewIsRefreshedForSymbolsOfTheDiagramOnly)
{
    FakeView props(ProjViewClient::KindProperty);
    doc.AddView(&props);
    CDictObj *diagram = newObj(d.unit, QStringLiteral("chart"));
    CDictObj *other = newObj(d.unit, QStringLiteral("other"));
    FakeSymbol symbol(diagram);

    props.shown = &symbol;
    doc.RefreshPropsOfDiagram(other);
    EXPECT_TRUE(props.notices.empty());
    doc.RefreshPropsOfDiagram(diagram);
    ASSERT_EQ(props.notices.size(), 1u);
    EXPECT_EQ(props.notices[0].obj, &symbol);

    props.shown = d.person; // a type has no diagram
    doc.RefreshPropsOfDiagram(diagram);
    EXPECT_EQ(props.notices.size(), 1u);
    doc.RemoveView(&props);
}

TEST_F(CProjDocServicesTest, AClosedDocumentIsForgottenByThePropertyWindow)
{
    auto first = std::make_unique<CProjDoc>();
    auto second = std::make_unique<CProjDoc>();
    first->ShowProps(nullptr); // no property view: only remembered
    EXPECT_EQ(CProjDoc::shownPropsDoc(), first.get());
    second.reset(); // another document going leaves it alone
    EXPECT_EQ(CProjDoc::shownPropsDoc(), first.get());
    first.reset();
    EXPECT_EQ(CProjDoc::shownPropsDoc(), nullptr);
}

// The windows are the program's: the document asks it, and alone has none.
TEST_F(CProjDocServicesTest, TheSelectionIsAskedOfTheProgramsWindows)
{
    CDictObj *ann = newObj(d.person, QStringLiteral("Ann"));
    CDictObj *bob = newObj(d.person, QStringLiteral("Bob"));
    EXPECT_EQ(doc.GetSelectedObj(true), nullptr);
    ScriptedServices services;
    std::vector<const CProjDoc *> asked;
    services.selectedObjFn = [&](const CProjDoc *of, bool activeView) {
        asked.push_back(of);
        return activeView ? ann : bob;
    };
    EXPECT_EQ(doc.GetSelectedObj(true), ann);
    EXPECT_EQ(doc.GetSelectedObj(false), bob);
    EXPECT_EQ(asked, (std::vector<const CProjDoc *>{&doc, &doc}));
}

TEST_F(CProjDocServicesTest, CheckMessagesAreAppendedInOrderAndCleared)
{
    EXPECT_EQ(doc.AddCheckMessage(4, 11, 1, 2, 10, 20, QStringLiteral("a"), QStringLiteral("b"), 5,
                                  -1, -1),
              0);
    EXPECT_EQ(doc.AddCheckMessage(5, 12, 0, 0, 0, 0, QString(), QString(), 0, 0, 0), 1);
    const CProjDoc::CCheckMsg &first = *doc.checkMessages()[0];
    EXPECT_FALSE(first.resolved);
    EXPECT_EQ(first.lineNr, 4);
    EXPECT_EQ(first.msgNr, 11);
    EXPECT_EQ(first.objId, 10);
    EXPECT_EQ(first.obj2Id, 20);
    EXPECT_EQ(first.text2, QStringLiteral("b"));
    EXPECT_EQ(first.value2, -1);

    doc.SetChosenMessage(1);
    EXPECT_EQ(doc.chosenMessage(), doc.checkMessages()[1].get());
    doc.SetChosenMessage(2);
    EXPECT_EQ(doc.chosenMessage(), nullptr);
    doc.SetChosenMessage(0);
    doc.ClearCheckMessages();
    EXPECT_TRUE(doc.checkMessages().empty());
    EXPECT_EQ(doc.chosenMessage(), nullptr);
}

// A holder (the site update) may keep records while the list lets them go and
// the next run files its own: the records of a run share their storage.
TEST_F(CProjDocServicesTest, AKeptCheckMessageOutlivesItsListAndTheNextRun)
{
    constexpr int Records = 3000; // more than one block of them
    for (int i = 0; i < Records; ++i)
        doc.AddCheckMessage(i, 100 + i, 0, 0, i, 0, QString::number(i), QString(), 0, 0, 0);
    std::set<const CProjDoc::CCheckMsg *> distinct;
    for (const auto &msg : doc.checkMessages())
        distinct.insert(msg.get());
    EXPECT_EQ(distinct.size(), size_t(Records));
    const std::shared_ptr<CProjDoc::CCheckMsg> first = doc.checkMessages().front();
    const std::shared_ptr<CProjDoc::CCheckMsg> last = doc.checkMessages().back();
    doc.RemoveCheckMessage(first.get());
    EXPECT_EQ(doc.checkMessages().size(), size_t(Records - 1));
    doc.ClearCheckMessages();

    for (int i = 0; i < Records; ++i)
        doc.AddCheckMessage(i, 7, 0, 0, 0, 0, QStringLiteral("later"), QString(), 0, 0, 0);
    last->resolved = true;
    EXPECT_EQ(first->msgNr, 100);
    EXPECT_EQ(first->text1, QStringLiteral("0"));
    EXPECT_EQ(last->lineNr, Records - 1);
    EXPECT_EQ(last->objId, Records - 1);
    EXPECT_EQ(last->text1, QString::number(Records - 1));
    EXPECT_TRUE(std::none_of(doc.checkMessages().begin(), doc.checkMessages().end(),
                             [](const auto &msg) { return msg->resolved || msg->msgNr != 7; }));
}

} // namespace
