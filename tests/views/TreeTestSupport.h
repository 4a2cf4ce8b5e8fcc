/*
 * Builds types, document and views in that order, as each stage points into the one before. SetUp
 * has buildDict fill the dictionary held by m_scope and keeps pointers to the types in d; the
 * fixture's helpers then make objects, relations, diagrams and symbols of those types in doc.
 * Trees come from openTree, which attaches a view to doc and keeps it in m_views. The free helpers
 * fill a node before reading its children. TearDown drops the views while the document and its
 * types still exist.
 */
#pragma once

// A small project built in code for the tree's tests: a dictionary with the
// types the tree treats apart, a document with objects, relations, diagrams
// and symbols, and tree views attached to it.

#include "CTreeModel.h"
#include "CTreeVw.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDiagObjType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CMatObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "ScriptedPrompt.h"
#include "ScriptedServices.h"

#include <QTreeView>

#include "TestClasses.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Readable failures of texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace TreeTest {

// These pointers own nothing and are null until buildDict sets them. The number beside a type is
// its id in the dictionary, the one buildDict passes to addType.
struct Dict
{
    CAtrType *name = nullptr;
    CAtrType *projectName = nullptr;
    CDictObjType *project = nullptr;          // 9
    CDictObjType *position = nullptr;         // 1
    CDictObjType *activity = nullptr;         // 2
    CDictObjType *unit = nullptr;             // 3
    CDictObjType *decision = nullptr;         // 20, never a group
    CDictObjType *infoSystem = nullptr;       // 32
    CDictObjType *application = nullptr;      // 33, never a group
    CDictObjType *flow = nullptr;             // 34, stands for a relation
    CDictObjType *site = nullptr;             // 142
    CDiagObjType *chart = nullptr;            // 11, rooted at units
    CMatObjType *matrix = nullptr;            // 12
    CDictRelType *staffing = nullptr;         // 8: position -> unit
    CDictRelType *management = nullptr;       // 6: unit -> unit
    CDictRelType *flowRel = nullptr;          // 56: activity -> activity through a flow
    CDictRelType *composition = nullptr;      // 38: information system -> application
    CDiagRelRectType *unitBox = nullptr;      // 101
    CDiagRelRectType *positionBox = nullptr;  // 102
    CDiagRelLineType *staffingLine = nullptr; // 103
};

// The child of parent whose text is text (parent filled first).
inline QModelIndex childItem(CTreeModel *model, const QModelIndex &parent, const QString &text)
{
    model->fill(parent);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
    }
    // An invalid index tells the caller that no child has this text; with two of the same text the
    // upper row wins.
    return {};
}
// The texts of parent's children (parent filled first).
inline QStringList itemTexts(CTreeModel *model, const QModelIndex &parent)
{
    model->fill(parent);
    QStringList list;
    for (int row = 0; row < model->rowCount(parent); ++row)
        list << model->index(row, 0, parent).data().toString();
    return list;
}

// A type as the tree shows it: named, with an image of its own.
template <class T>
T *addType(TypeDictionary &dict, int32_t id, const char *name)
{
    T *type = TypeDictTest::addNamedType<T>(dict, id, QString::fromLatin1(name));
    // Gives 0 to 6, so ids seven apart share a number: position (1) and staffing (8) both get 1,
    // while flow (34) gets 6.
    type->m_image = id % 7;
    return type;
}

// Makes a text attribute of length 200. A caller that needs another data type overwrites
// m_dataType on the result, as buildDict does for SOURCE and TARGET.
inline CAtrType *addAtr(TypeDictionary &dict, int32_t id, const char *code, int32_t metaType)
{
    CAtrType *atr = TypeDictTest::addBareAtr(dict, id, QString::fromLatin1(code));
    atr->m_dataType = CAtrType::DtString;
    atr->m_length = 200;
    atr->m_metaType = metaType;
    return atr;
}

// The order of the steps matters: objType appends s.name, relType writes into the types at both
// ends, and symbolType writes into the chart and the drawn type, so what they point to must be
// made before them.
inline Dict buildDict(TypeDictionary &d)
{
    Dict s;
    s.name = addAtr(d, 1001, "NAME", CAtrType::MetaName);
    s.projectName = addAtr(d, 1014, "PROJNAME", CAtrType::MetaSlot);
    // A relation's ends, set as attributes.
    for (const auto &[id, code] : {std::pair{89, "SOURCE"}, std::pair{90, "TARGET"}})
        addAtr(d, id, code, CAtrType::MetaSlot)->m_dataType = CAtrType::DtPointer;
    const auto objType = [&](int32_t id, const char *name, int32_t code = 1) {
        CDictObjType *type = addType<CDictObjType>(d, id, name);
        type->appendAtrType(s.name);
        type->m_typeCode = code;
        return type;
    };
    s.position = objType(1, "Position");
    s.activity = objType(2, "Activity");
    s.unit = objType(3, "Organisation unit");
    s.decision = objType(20, "Decision");
    s.infoSystem = objType(32, "Information system");
    s.application = objType(33, "Application");
    s.flow = objType(34, "Flow", 3);
    s.site = objType(142, "Site");
    s.project = objType(9, "Project", 4);
    s.chart = addType<CDiagObjType>(d, 11, "Organisation chart");
    s.chart->appendAtrType(s.name);
    s.chart->m_typeCode = 2;
    s.chart->m_genKind = 3;
    s.chart->m_refType = s.unit;
    s.matrix = addType<CMatObjType>(d, 12, "Matrix");
    s.matrix->appendAtrType(s.name);
    s.matrix->m_typeCode = 2;

    // Enters the relation type in the lists of both ends. Management has units at both ends, so
    // the unit type gets it in m_refRelTypes and in m_isRefRelTypes; staffing goes to position's
    // first list and unit's second.
    const auto relType = [&](int32_t id, const char *name, CDictObjType *from, CDictObjType *to,
                             const char *forward, const char *backward) {
        CDictRelType *type = addType<CDictRelType>(d, id, name);
        type->m_ref = from;
        type->m_isRef = to;
        type->m_relName = QString::fromLatin1(forward);
        type->m_name2 = QString::fromLatin1(backward);
        type->m_roles = {0, 0, 4, 0}; // parallel relations allowed
        from->m_refRelTypes.push_back(type);
        to->m_isRefRelTypes.push_back(type);
        return type;
    };
    s.staffing = relType(8, "Staffing", s.position, s.unit, "works in", "employs");
    s.management = relType(6, "Management", s.unit, s.unit, "manages", "is managed by");
    s.flowRel = relType(56, "Flow", s.activity, s.activity, "flows to", "flows from");
    s.flowRel->m_sub = s.flow;
    s.flow->m_subRelTypes.push_back(s.flowRel);
    s.composition =
        relType(38, "Composition", s.infoSystem, s.application, "consists of", "is part of");

    // Rectangle and line types are both passed as type, and drawn is the base CDictType so that it
    // takes an object type or a relation type. The symbol type is entered with the chart and with
    // the drawn type.
    const auto symbolType = [&](auto *type, CDictType *drawn) {
        type->m_diagType = s.chart;
        type->m_dictType = drawn;
        type->m_typeCode = 5;
        s.chart->m_diagSymbolTypes.push_back(type);
        drawn->m_symbolTypes.push_back(type);
        return type;
    };
    s.unitBox = symbolType(addType<CDiagRelRectType>(d, 101, "Unit box"), s.unit);
    s.positionBox = symbolType(addType<CDiagRelRectType>(d, 102, "Position box"), s.position);
    s.staffingLine = symbolType(addType<CDiagRelLineType>(d, 103, "Staffing line"), s.staffing);
    return s;
}

// The dictionary, a project named "Demo" and the helpers that fill it.
class TreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        d = buildDict(m_scope.dictionary());
        // doc is a member of the fixture, so it must not delete itself when its last view goes.
        doc.setAutoDelete(false);
        doc.SetAtrValue(CObj::SetNoUndo, &doc, d.projectName, Variant::fromString("Demo"));
    }
    void TearDown() override
    {
        m_views.clear();
        ModelState::reset();
    }

    // Runs make between BeginUndoTrx and EndUndoTrx. obj, rel, diagram and rename each open a
    // transaction of their own, so two calls are two transactions.
    template <class F>
    void inTrx(F make)
    {
        const int32_t trx = doc.BeginUndoTrx();
        make();
        doc.EndUndoTrx(trx);
    }
    // The constructor is given the document, so no AddObj follows as it does in place.
    CDictObj *obj(CDictObjType *type, const char *name)
    {
        CDictObj *made = nullptr;
        inTrx([&] { made = new CDictObj(&doc, type, QString::fromUtf8(name)); });
        return made;
    }
    CDictRel *rel(CDictRelType *type, CDictObj *from, CDictObj *to)
    {
        CDictRel *made = nullptr;
        inTrx([&] { made = new CDictRel(&doc, type, nullptr, from, to); });
        return made;
    }
    CDiagObj *diagram(const char *name)
    {
        CDiagObj *made = nullptr;
        inTrx([&] { made = new CDiagObj(&doc, d.chart, QString::fromLatin1(name)); });
        return made;
    }
    // A symbol of the element on the diagram, linked both ways.
    template <class S>
    S *place(CDiagObj *diagram, CDict *element, CObjType *symbolType)
    {
        // The symbol is default-constructed, so id, type, diagram and element are set by hand
        // before AddObj. The views are told last, when the symbol is linked from both sides and in
        // the document.
        auto *symbol = new S;
        symbol->setId(doc.NewObjId());
        symbol->setType(symbolType);
        symbol->m_pDiagram = diagram;
        symbol->SetShownElement(element);
        element->m_symbols.push_back(symbol);
        diagram->m_elements.push_back(symbol);
        doc.AddObj(symbol);
        CTreeVw::NoteChangedObjectInViews(&doc, symbol);
        return symbol;
    }
    // Writes d.name, which buildDict appends to the object types, the chart and the matrix but not
    // to relation or symbol types.
    void rename(CObj *target, const char *name)
    {
        inTrx([&] { target->SetAtrValue(CObj::SetUndo, &doc, d.name, Variant::fromString(name)); });
    }

    // A tree pane on the document, filled as a new frame's view is.
    CTreeVw *openTree()
    {
        // The view is attached before OnInitialUpdate, so that it has its document when it fills.
        // The returned pointer stays good while m_views grows, because the vector moves the owners
        // and not the views; it ends with m_views.clear().
        auto view = std::make_unique<CTreeVw>();
        doc.AddView(view.get());
        view->OnInitialUpdate();
        m_views.push_back(std::move(view));
        return m_views.back().get();
    }

    // The group of a type under the root.
    static QModelIndex group(CTreeModel *model, const CObjType *type)
    {
        return model->findTypeChild(model->rootIndex(), type, TreeNode::Via::None);
    }
    static QModelIndex child(CTreeModel *model, const QModelIndex &parent, const QString &text)
    {
        return childItem(model, parent, text);
    }
    static QStringList texts(CTreeModel *model, const QModelIndex &parent)
    {
        return itemTexts(model, parent);
    }

    ScriptedPrompt m_prompt;
    ScriptedServices services;
    // Members are destroyed in reverse order: the views, then doc, then this scope. Keep doc below
    // it, so that the types outlive the objects that point to them.
    TypeDictionaryScope m_scope{std::make_unique<TypeDictionary>()};
    Dict d;
    CProjDoc doc;
    std::vector<std::unique_ptr<CTreeVw>> m_views;
};

} // namespace TreeTest
