/*
 * Gives the model tests a known starting point. buildDict creates the attributes first, then the
 * object types that list them, then the relation types that point to those object types, and
 * returns pointers to all the tests need by name. ObjFixture installs an empty dictionary, fills
 * it in SetUp and offers newObj and newRel, which wrap each creation in an undo transaction of its
 * own. State shared by the whole program, such as the model state and the pending message, is
 * reset for each test.
 */
#pragma once

// A small dictionary of object and relation types, built in code, for the
// tests of the model objects, their relations and their records.

#include "TypeDictTestSupport.h"
#include "TestClasses.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "ScriptedServices.h"
#include "ProjectLoadContext.h"

#include "NumberedMessages.h"

#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ObjTest {

using namespace TypeDictTest;

// Slot attributes share one slot layout: 2001 text (0), 2002 number (1),
// 2003 float (2), 1102 order (3), 2004 user-defined text (4); the flow type
// keeps its label 1046 in slot 0.
struct Dict
{
    // Plain pointers into the dictionary that buildDict filled; they must not be used once that
    // dictionary is gone.
    CAtrType *name = nullptr, *flags = nullptr, *text = nullptr, *number = nullptr, *real = nullptr,
             *order = nullptr, *user = nullptr, *label = nullptr;
    // These built-in attributes are created in the dictionary, but buildDict puts them in no
    // type's own list.
    CAtrType *modified = nullptr, *status = nullptr, *typeAtr = nullptr, *source = nullptr,
             *target = nullptr, *intermediate = nullptr;
    CDictObjType *activity = nullptr; // 2, with a process block
    CDictObjType *unit = nullptr;     // 3
    CDictObjType *person = nullptr;   // 4
    CDictObjType *decision = nullptr; // 20
    CDictObjType *flow = nullptr;     // 34, an intermediate-object type
    CDictRelType *outcome = nullptr;  // 56: decision -> activity through a flow
    CDictRelType *sub = nullptr;      // 7: activity -> activity, one per target, no cycles
    CDictRelType *assigned = nullptr; // 60: person -> activity, one per source
    CDictRelType *knows = nullptr;    // 61: person -> person, parallel allowed
    CDictRelType *generic = nullptr;  // 62: stands for 63
    CDictRelType *derived = nullptr;  // 63: person -> activity
};

inline Dict buildDict(TypeDictionary &d)
{
    Dict s;
    s.name = builtInAtr(d, 1001, "NAME", CAtrType::DtString, CAtrType::MetaName);
    s.flags = builtInAtr(d, 1003, "FLAGS", CAtrType::DtNumber, CAtrType::MetaNumber);
    s.text = slotAtr(d, 2001, "TEXT", CAtrType::DtString, 0);
    s.number = slotAtr(d, 2002, "NUMBER", CAtrType::DtNumber, 1);
    s.real = slotAtr(d, 2003, "REAL", CAtrType::DtNumber, 2);
    // 2003 has the same data type as 2002; the precision makes it the one with decimals.
    s.real->m_prec = 2;
    s.order = slotAtr(d, 1102, "ORDER", CAtrType::DtNumber, 3);
    s.user = slotAtr(d, 2004, "USER", CAtrType::DtString, 4, CAtrType::FlagUserDefined);
    // Slot 0 is also the slot of TEXT. That works because no type here lists both attributes.
    s.label = slotAtr(d, 1046, "LABEL", CAtrType::DtString, 0);
    s.modified = builtInAtr(d, 57, "UPDATED", CAtrType::DtDateTime);
    s.status = builtInAtr(d, 55, "STATUS", CAtrType::DtNumber);
    s.typeAtr = builtInAtr(d, 29, "OBJTYPE", CAtrType::DtPointer);
    s.source = builtInAtr(d, 89, "SOURCE", CAtrType::DtPointer);
    s.target = builtInAtr(d, 90, "TARGET", CAtrType::DtPointer);
    s.intermediate = builtInAtr(d, 91, "INTER", CAtrType::DtPointer);

    // The slot counts are given by hand and must fit the attribute list. ACT has TEXT, NUMBER,
    // REAL and ORDER in slots 0 to 3, so 4 regular slots, and USER in slot 4, so 1 user slot. NAME
    // and FLAGS are built in and take none. Whoever adds a slot attribute to a type has to raise
    // its count as well.
    const auto objType = [&](int32_t id, const char *code, std::initializer_list<CAtrType *> atrs,
                             int regular, int user) {
        CDictObjType *type = addType<CDictObjType>(d, id, QString::fromLatin1(code));
        for (CAtrType *atr : atrs)
            type->appendAtrType(atr);
        type->m_regularSlots = regular;
        type->m_userSlots = user;
        return type;
    };
    s.activity =
        objType(2, "ACT", {s.name, s.flags, s.text, s.number, s.real, s.order, s.user}, 4, 1);
    s.unit = objType(3, "OUN", {s.name, s.flags, s.text}, 1, 0);
    s.person = objType(4, "PER", {s.name, s.flags, s.text, s.number, s.real}, 3, 0);
    s.decision = objType(20, "DEC", {s.name, s.flags}, 0, 0);
    s.flow = objType(34, "FLW", {s.name, s.label}, 1, 0);
    s.flow->m_typeCode = 3;
    // Types renumbered by older files.
    for (int32_t id : {42, 45, 139, 141})
        objType(id, "OLD", {s.name}, 0, 0);

    // m_ref takes the source type and m_isRef the target type. The roles carry the limits noted at
    // the fields of Dict: sub has 1, 0, 8, 0 for one per target and no cycles, assigned has 0, 1,
    // 0, 0 for one per source.
    const auto relType = [&](int32_t id, const char *code, CDictObjType *from, CDictObjType *to,
                             std::array<int32_t, 4> roles) {
        CDictRelType *type = addType<CDictRelType>(d, id, QString::fromLatin1(code));
        type->m_ref = from;
        type->m_isRef = to;
        type->m_roles = roles;
        type->m_relName = QStringLiteral("to ") + QString::fromLatin1(code);
        type->m_name2 = QStringLiteral("from ") + QString::fromLatin1(code);
        type->appendAtrType(s.text);
        // For TEXT in slot 0, the one attribute each relation type gets.
        type->m_regularSlots = 1;
        return type;
    };
    s.outcome = relType(56, "OUT", s.decision, s.activity, {0, 0, 0, 0});
    // Because of this a new relation of type 56 gets a flow object as its m_intermediate; the
    // other relation types here have no such type.
    s.outcome->m_sub = s.flow;
    s.sub = relType(7, "SUB", s.activity, s.activity, {1, 0, 8, 0});
    s.assigned = relType(60, "ASG", s.person, s.activity, {0, 1, 0, 0});
    s.knows = relType(61, "KNW", s.person, s.person, {2, 2, 4, 0});
    // It has no end types of its own. Whether two objects fit is decided by the types that name it
    // in m_superTypes, here 63: a person and an activity fit, a unit and a person do not.
    s.generic = relType(62, "GEN", nullptr, nullptr, {0, 0, 0, 0});
    s.generic->m_typeCode = 4;
    s.derived = relType(63, "DER", s.person, s.activity, {0, 0, 0, 0});
    s.derived->m_superTypes = {s.generic};
    return s;
}

// The site type (142) a new project starts with (CreateNewProject).
inline CDictObjType *addSiteType(TypeDictionary &dict, const Dict &d)
{
    // Needs the Dict that buildDict made from the same dictionary, since the type reuses its NAME
    // attribute. buildDict leaves type 142 out, so a test that creates a project has to add it.
    CDictObjType *site = addType<CDictObjType>(dict, 142, QStringLiteral("SIT"));
    site->appendAtrType(d.name);
    site->appendAtrType(slotAtr(dict, 1106, "FOLDER", CAtrType::DtString, 0));
    site->m_regularSlots = 1;
    setDefault(site, d.name, Variant::fromString(QStringLiteral("Site")), 1);
    return site;
}

// A dictionary installed for the test, a document, and helpers.
class ObjFixture : public ::testing::Test
{
protected:
    // The members, doc among them, are constructed before this runs, so the document exists before
    // the dictionary has any types. A derived fixture with its own SetUp must call this one before
    // it uses d.
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        // A message left by an earlier test would otherwise be taken for one of this test.
        ResetMsg();
        d = buildDict(m_scope.dictionary());
    }
    // Runs before the members are destroyed, so the document and the dictionary still exist during
    // the reset.
    void TearDown() override { ModelState::reset(); }

    // Runs `make` inside one undo transaction of the document.
    template <class F>
    void inTrx(F make)
    {
        // An ASSERT that fails inside make leaves only make, so the transaction is still closed.
        const int32_t trx = doc.BeginUndoTrx();
        make();
        doc.EndUndoTrx(trx);
    }
    // As each object is a transaction of its own, undoing the latest one takes back just that
    // object.
    CDictObj *newObj(CDictObjType *type, const QString &name)
    {
        CDictObj *obj = nullptr;
        inTrx([&] { obj = new CDictObj(&doc, type, name); });
        return obj;
    }
    // Goes from the source to the target. It does not ask ValidateNewRel first, so a test can set
    // up the relations it wants.
    CDictRel *newRel(CDictRelType *type, CDictObj *from, CDictObj *to)
    {
        CDictRel *rel = nullptr;
        inTrx([&] { rel = new CDictRel(&doc, type, nullptr, from, to); });
        return rel;
    }
    bool inDoc(const CObj *obj) const { return doc.ContainsObj(obj); }

    ScriptedPrompt m_prompt;
    ScriptedServices services;
    // Declared before doc and therefore destroyed after it: the objects of the document point to
    // types that this dictionary holds.
    TypeDictionaryScope m_scope{std::make_unique<TypeDictionary>()};
    Dict d;
    CProjDoc doc;
};

template <class List, class T>
bool holds(const List &list, const T *element)
{
    // Looks for the very same element by its address; an equal copy does not count.
    return std::find(list.begin(), list.end(), element) != list.end();
}

// Sets the version of the project being read for a scope.
class ProjectVersionScope
{
public:
    // The old version is saved before the body sets the new one, so scopes can be nested.
    explicit ProjectVersionScope(uint32_t version) : m_old(ModelState::projectVersion())
    {
        ModelState::setProjectVersion(version);
    }
    // Also runs when a failed ASSERT leaves the test early, so the version does not leak into
    // later code.
    ~ProjectVersionScope() { ModelState::setProjectVersion(m_old); }

private:
    uint32_t m_old;
};

} // namespace ObjTest
