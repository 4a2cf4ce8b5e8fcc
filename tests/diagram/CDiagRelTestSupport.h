#pragma once

// A document with a diagram, dictionary objects and rectangle symbols, and a
// dictionary that knows the symbols' attribute ids, for the tests of the
// symbols' behaviour.

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDiagObjType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictObjType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"
#include "CUndoInfo.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "ScriptedPrompt.h"
#include "Variant.h"

#include <QList>

#include "TestClasses.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace SymbolTest {

inline CAtrType *addAtr(TypeDictionary &dict, int32_t id, const QString &rowHead,
                        int32_t dataType = CAtrType::DtNumber)
{
    CAtrType *atr = TypeDictTest::addBareAtr(dict, id, QStringLiteral("A%1").arg(id));
    atr->m_rowHead = rowHead;
    atr->m_dataType = dataType;
    atr->m_length = 40;
    return atr;
}

inline Variant rectValue(const Rect &r)
{
    return Variant::fromLongArray(QList<int32_t>{r.left, r.top, r.right, r.bottom});
}

// Installs a dictionary with the symbol attributes for the test's lifetime.
class SymbolTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        auto dict = std::make_unique<TypeDictionary>();
        for (int32_t id : {45, 46, 47, 93, 96, 107, 113, 114, 115, 116, 117, 57})
            addAtr(*dict, id, QStringLiteral("Attribute %1").arg(id));
        text = addAtr(*dict, 2001, QStringLiteral("Remark"), CAtrType::DtString);
        m_scope = std::make_unique<TypeDictionaryScope>(std::move(dict));
    }
    void TearDown() override
    {
        m_scope.reset();
        ModelState::reset();
    }

    static const CAtrType *atr(int32_t id) { return FindAtrTypeById(id, nullptr); }

    CAtrType *text = nullptr;

private:
    std::unique_ptr<TypeDictionaryScope> m_scope;
};

// Objects and their rectangles on one diagram; every object is the
// document's.
struct Scene
{
    CProjDoc doc;
    CDiagObj *diagram = nullptr;
    int32_t nextId = 1;

    Scene()
    {
        diagram = add(new CDiagObj);
        diagram->SetSize(Size(8000, 6000));
        diagram->setDocument(&doc);
    }
    template <class T>
    T *add(T *obj)
    {
        obj->setId(nextId++);
        doc.AddObj(obj);
        return obj;
    }
    CDictObj *object(const QString &name)
    {
        auto *obj = add(new CDictObj);
        obj->m_name = name;
        return obj;
    }
    CDiagRelRect *rect(const Rect &r, CDict *element = nullptr)
    {
        auto *s = new CDiagRelRect;
        s->setId(nextId++);
        s->m_pDiagram = diagram;
        s->SetShownElement(element);
        s->m_rect = r;
        s->AddToDoc(&doc); // the document's list and the diagram's top
        return s;
    }
    // A relation from one object to another, entered in both ends' lists.
    CDictRel *relate(CDictObj *from, CDictObj *to)
    {
        auto *rel = add(new CDictRel);
        rel->m_source = from;
        rel->m_target = to;
        from->m_outgoing.push_back(rel);
        to->m_incoming.push_back(rel);
        return rel;
    }
};

} // namespace SymbolTest
