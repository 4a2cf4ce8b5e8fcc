/*
 * Checks small lookup helpers against the dictionary and document of ObjFixture: page names and
 * the way back from them to types and objects, references resolved by code, sorting, and
 * dictionary elements found by id. Several checks work in pairs, where one function makes a name
 * or an id and its counterpart has to lead back to the same element. The tests change numbers,
 * keys and type flags directly, which stays within the test because each one gets a fresh
 * dictionary and document.
 */
#include "ObjTestSupport.h"

#include "DictElementLookup.h"
#include "ObjLookups.h"

using namespace ObjTest;

namespace {

class ObjLookupsTest : public ObjFixture
{};

TEST_F(ObjLookupsTest, HtmlPageNamesAndTheirSplit)
{
    CDictObj *obj = newObj(d.person, QStringLiteral("P"));
    // A fixed number makes the expected names predictable: 7 is padded to 00007 after the type
    // code PER, and stands bare in the short forms.
    obj->m_number = 7;
    bool numbered = false;
    EXPECT_EQ(MakeHtmlFileName(obj, 2, &numbered, true, true), QStringLiteral("PER00007.htm"));
    EXPECT_TRUE(numbered);
    EXPECT_EQ(MakeHtmlFileName(obj, 2, &numbered, false, false, QStringLiteral("x")),
              QStringLiteral("7_x.htm"));
    EXPECT_EQ(MakeHtmlFileName(obj, 3, nullptr, false, false), QStringLiteral("7.gif"));

    // A key text never leads out of the site folder.
    d.person->setFlag(CObjType::FlagKeyText, true);
    // With the number flag off and the text flag on, the name comes from the key, and numbered is
    // set back to false.
    d.person->setFlag(CObjType::FlagKeyNumber, false);
    obj->setKey(QStringLiteral("../a/b:c"));
    // Slashes and the colon each become an underscore, while the dots stay, as they lead nowhere
    // without a slash.
    EXPECT_EQ(MakeHtmlFileName(obj, 1, &numbered, true, false), QStringLiteral(".._a_b_c"));
    EXPECT_FALSE(numbered);
    obj->setKey(QStringLiteral(".."));
    // A key of two dots alone would still mean the parent folder, so the whole name is replaced.
    EXPECT_EQ(MakeHtmlFileName(obj, 1, nullptr, true, false), QStringLiteral("_"));

    QString key;
    int32_t number = 0;
    // No type has the code XYZ, so the number after it does not help.
    EXPECT_EQ(SplitHtmlName(QStringLiteral("xyz12.htm"), &key, &number), nullptr);
    // The type code is matched without regard to case, and what follows it need not be a number.
    EXPECT_EQ(SplitHtmlName(QStringLiteral("actOther"), &key, &number), d.activity);
    EXPECT_EQ(SplitHtmlName(QStringLiteral("ACT00012.htm"), &key, &number), d.activity);
    EXPECT_EQ(number, 12);
    CDictObj *act = newObj(d.activity, QStringLiteral("A"));
    // The number goes in without leading zeros, so the lookup does not depend on the padding.
    EXPECT_EQ(FindObjByHtmlName(&doc, QStringLiteral("ACT%1.htm").arg(act->m_number)), act);
    EXPECT_EQ(FindObjByHtmlName(&doc, QStringLiteral("ACT0.htm")), nullptr);
}

TEST_F(ObjLookupsTest, ReferenceCodesAndSmallTables)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictObj *b = newObj(d.activity, QStringLiteral("B"));
    CDictObj *dec = newObj(d.decision, QStringLiteral("D"));
    newRel(d.sub, a, b);
    CDictRel *out = newRel(d.outcome, dec, a);
    EXPECT_EQ(ResolveObjRefByCode(a, 3, nullptr), a);
    // newRel passes no flow object; the relation got one because its type has an intermediate
    // type, and the flow leads back to the decision it starts from.
    EXPECT_EQ(ResolveObjRefByCode(out->m_intermediate, 12, nullptr), dec); // through the flow
    EXPECT_EQ(ResolveObjRefByCode(out, 17, nullptr), a);
    // Code 20 follows a -> b from the source to the target, code 22 goes back from b to a.
    EXPECT_EQ(ResolveObjRefByCode(a, 20, d.sub), b);
    EXPECT_EQ(ResolveObjRefByCode(b, 22, d.sub), a);
    EXPECT_EQ(ResolveObjRefByCode(a, 24, d.sub), nullptr);

    EXPECT_EQ(GetPointDirection(5, 0, 1, 0), 4);
    EXPECT_EQ(GetPointDirection(0, 5, 0, 1), 1);
    // Equal coordinates leave no direction, so the answer is 0.
    EXPECT_EQ(GetPointDirection(1, 1, 1, 1), 0);
    // Pairs of a kind and its expected group. 12 and 18 share group 11, while 19, just past them,
    // has none and gives 0; 21 and 22 each form a group of their own.
    const std::pair<int, int> groups[] = {{2, 1},  {3, 1},   {12, 11}, {18, 11},
                                          {19, 0}, {21, 21}, {22, 22}, {1, 0}};
    for (const auto &[kind, group] : groups)
        EXPECT_EQ(GetLineKindGroup(kind), group) << kind;

    EXPECT_TRUE(IsSelectableType(d.person, true, false));
    EXPECT_FALSE(IsSelectableType(d.person, false, false));
    EXPECT_FALSE(IsSelectableType(d.outcome, true, false)); // has an intermediate type
    EXPECT_TRUE(IsSelectableType(d.knows, true, false));
}

TEST_F(ObjLookupsTest, SortedByTypeRunsThenName)
{
    CDictObj *b = newObj(d.person, QStringLiteral("bob"));
    CDictObj *x = newObj(d.activity, QStringLiteral("x"));
    CDictObj *a = newObj(d.person, QStringLiteral("Al"));
    CDictObj *c = newObj(d.person, QStringLiteral("carl"));
    std::vector<CObj *> sorted;
    SortObjList({b, x, a, c}, sorted, true);
    // The persons come first, although their type id 4 is above the activity's 2, and x moves
    // behind the last of them. With false, below, the types are still kept together, but the
    // persons stay in the order given.
    EXPECT_EQ(sorted, (std::vector<CObj *>{a, b, c, x}));
    std::vector<CObj *> grouped;
    SortObjList({b, x, a, c}, grouped, false);
    EXPECT_EQ(grouped, (std::vector<CObj *>{b, a, c, x}));

    // Names equal without regard to case: each goes before those already
    // placed, into an empty list as into one that holds objects.
    CDictObj *b2 = newObj(d.person, QStringLiteral("BOB"));
    CDictObj *b3 = newObj(d.person, QStringLiteral("Bob"));
    std::vector<CObj *> equal;
    SortObjList({b, x, b2, a, b3}, equal, true);
    EXPECT_EQ(equal, (std::vector<CObj *>{a, b3, b2, b, x}));
    // The result list is added to, not replaced: c is not among the objects given, yet it stays
    // and ends up in its place by name, after the three Bobs and before x.
    std::vector<CObj *> added{c};
    SortObjList({b, x, b2, a, b3}, added, true);
    EXPECT_EQ(added, (std::vector<CObj *>{a, b3, b2, b, c, x}));
}

TEST_F(ObjLookupsTest, DictionaryElementsByTheAttributesClassCode)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("Alpha"));
    // The two attributes belong to no object type here; they are only handed to the lookups, to
    // say what kind of element an id stands for.
    CAtrType *typeRef =
        addAtr(m_scope.dictionary(), 1095, QStringLiteral("OT"), CAtrType::DtPointer);
    CAtrType *objRef =
        addAtr(m_scope.dictionary(), 5000, QStringLiteral("OR"), CAtrType::DtPointer);
    QString name;
    EXPECT_EQ(GetDictElementIdName(d.person, typeRef, &name), 4);
    EXPECT_EQ(name, d.person->m_name);
    EXPECT_EQ(GetDictElementIdName(a, objRef, &name), a->m_id);
    EXPECT_EQ(name, QStringLiteral("Alpha"));
    EXPECT_EQ(FindDictElement(&doc, 4, a, typeRef), d.person);
    EXPECT_EQ(FindDictElement(&doc, a->m_id, a, objRef), a);
    // The same id 4 found the person type above; with another attribute it finds nothing.
    EXPECT_EQ(FindDictElement(&doc, 4, a, ObjAtr(a, 115)), nullptr); // no symbol class here
}

} // namespace
